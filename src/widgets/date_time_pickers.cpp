/*
 * Makes the program's date and time pickers and moves a value between a pair of them and a
 * fractional day count. Both display formats take their separators from the system's date and time
 * settings. Each picker is made through one template that names, formats and places it and sets it
 * to UTC. SetPickers and PickersDayCount are the two directions of one conversion: the count is
 * split into a day and a millisecond of that day, and joined back from the two.
 */
#include "widgets/date_time_pickers.h"

#include "platform/date_time.h"

#include <QDateEdit>
#include <QLocale>
#include <QTimeEdit>

QString PickerDateFormat()
{
    const QChar separator = SystemDateTimeSeparators().date;
    // With the separator '.', the format reads dd.MM.yy, which shows a two-digit year.
    return QStringLiteral("dd%1MM%1yy").arg(separator);
}

QString PickerTimeFormat(bool withSeconds)
{
    return (withSeconds ? QStringLiteral("HH%1mm%1ss") : QStringLiteral("HH%1mm")).arg(SystemDateTimeSeparators().time);
}

namespace {

template <typename Picker>
Picker* NewPicker(QWidget* parent, const char* name, const QString& format, QRect place)
{
    auto* picker = new Picker(parent);
    picker->setObjectName(QLatin1String(name));
    picker->setDisplayFormat(format);
    // The pickers hold wall-clock values: no local time zone may move them.
    picker->setTimeSpec(Qt::UTC);
    picker->setGeometry(place);
    return picker;
}

}  // namespace

QDateEdit* NewDatePicker(QWidget* parent, const char* name, QRect place)
{
    auto* picker = NewPicker<QDateEdit>(parent, name, PickerDateFormat(), place);
    picker->setCalendarPopup(true);
    // The calendar that drops down names months and weekdays in the program's language.
    picker->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    // Day 0 (30 December 1899) and everything after it can be shown.
    picker->setMinimumDate(QDate(100, 1, 1));
    return picker;
}

QTimeEdit* NewTimePicker(QWidget* parent, const char* name, QRect place, PickerSeconds seconds)
{
    return NewPicker<QTimeEdit>(parent, name, PickerTimeFormat(seconds == PickerSeconds::Shown), place);
}

void SetPickers(QDateEdit* date, QTimeEdit* time, double t)
{
    const std::optional<DayTime> parts = SplitDayCount(t);
    // A day count that SplitDayCount cannot split leaves both pickers as they were.
    if (!parts)
        return;
    date->setDate(QDate::fromJulianDay(parts->day + kJulianDayOfDayZero));
    time->setTime(QTime::fromMSecsSinceStartOfDay(parts->msOfDay));
}

double PickersDayCount(const QDateEdit* date, const QTimeEdit* time, bool wholeMinutes)
{
    const QTime t = time->time();
    // With wholeMinutes, seconds and milliseconds are dropped: 10:15:42.500 counts as
    // (10*60+15)*60000 = 36,900,000 ms, which is 10:15.
    const int ms = wholeMinutes ? (t.hour() * 60 + t.minute()) * 60000 : t.msecsSinceStartOfDay();
    return DayCountOf(date->date(), ms);
}
