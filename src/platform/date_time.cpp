/*
 * Converts between day counts and Qt dates, times and texts. A day count is a double whose whole
 * part counts days from day zero and whose fraction is the time of day. Every conversion from a
 * count goes through SplitDayCount and gives an empty date, time or string when that yields
 * nothing; DayCountOf builds counts from a date and milliseconds. Separators come from the short
 * formats of the system locale, and IsoMinuteText writes the minute-exact text that ParseIsoMinute
 * reads back.
 */
#include "platform/date_time.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <stdexcept>

namespace {
QString twoDigits(qint64 v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}
}  // namespace

double TruncToMinute(double t)
{
    if (const auto m = TryTruncToMinute(t))
        return *m;
    throw std::domain_error("Invalid argument to date encode");
}

double DayCountOf(const QDate& date, int msOfDay)
{
    const auto day = static_cast<double>(date.toJulianDay() - kJulianDayOfDayZero);
    const double time = msOfDay / kMsPerDay;
    // Before day zero the time is subtracted, so the size of the fraction still gives the time of
    // day: a quarter day into day -2 gives -2.25, not -1.75.
    return day < 0 ? day - time : day + time;
}

double DateTimeToDays(const QDateTime& localTime)
{
    // Any offset or zone is first turned into local wall-clock time, so the count holds the local
    // day and time.
    const QDateTime local = localTime.toLocalTime();
    return DayCountOf(local.date(), local.time().msecsSinceStartOfDay());
}

QDate DateOfDayCount(double t)
{
    const auto parts = SplitDayCount(t);
    if (!parts)
        return {};
    return QDate::fromJulianDay(parts->day + kJulianDayOfDayZero);
}

QDateTime DaysToDateTime(double t)
{
    const auto parts = SplitDayCount(t);
    if (!parts)
        return {};
    return QDateTime(QDate::fromJulianDay(parts->day + kJulianDayOfDayZero),
                     QTime::fromMSecsSinceStartOfDay(parts->msOfDay));
}

DateTimeSeparators SeparatorsOfFormats(const QString& shortDateFormat, const QString& shortTimeFormat)
{
    const auto firstSeparator = [](const QString& format, QChar fallback) {
        for (const QChar c : format) {
            // Letters and quote marks are skipped, and the first other character is the separator;
            // a blank gives the fallback. For example, "dd/MM/yyyy" gives '/' and "d MMM yyyy"
            // gives '.'.
            if (c.isLetter() || c == QLatin1Char('\''))
                continue;
            return c.isSpace() ? fallback : c;
        }
        return fallback;
    };
    return {firstSeparator(shortDateFormat, QLatin1Char('.')), firstSeparator(shortTimeFormat, QLatin1Char(':'))};
}

DateTimeSeparators SystemDateTimeSeparators()
{
    const QLocale system = QLocale::system();
    return SeparatorsOfFormats(system.dateFormat(QLocale::ShortFormat), system.timeFormat(QLocale::ShortFormat));
}

namespace {
char16_t* putTwoDigits(char16_t* out, int v)
{
    *out++ = char16_t(u'0' + v / 10);
    *out++ = char16_t(u'0' + v % 10);
    return out;
}
}  // namespace

int DateChars(const DayTime& parts, QChar separator, char16_t* out)
{
    int y = 0, m = 0, d = 0;
    QDate::fromJulianDay(parts.day + kJulianDayOfDayZero).getDate(&y, &m, &d);
    // Writes dd, separator, MM, separator, yy: eight characters, the count from which DateText
    // builds its string.
    char16_t* end = putTwoDigits(out, d);
    *end++ = separator.unicode();
    end = putTwoDigits(end, m);
    *end++ = separator.unicode();
    end = putTwoDigits(end, y % 100);  // years 1 to 9999: never negative
    return int(end - out);
}

int TimeChars(const DayTime& parts, QChar separator, char16_t* out)
{
    // Milliseconds are cut down to whole minutes: 49,500,000 ms gives 825 minutes, written as 13
    // and 45.
    const int minutes = parts.msOfDay / 60000;
    char16_t* end = putTwoDigits(out, minutes / 60);
    *end++ = separator.unicode();
    end = putTwoDigits(end, minutes % 60);
    return int(end - out);
}

QString DateText(double t, QChar separator)
{
    const auto parts = SplitDayCount(t);
    if (!parts)
        return {};
    char16_t text[kDateChars];
    return QString(reinterpret_cast<const QChar*>(text), DateChars(*parts, separator, text));
}

QString TimeText(double t, QChar separator)
{
    const auto parts = SplitDayCount(t);
    if (!parts)
        return {};
    char16_t text[kTimeChars];
    return QString(reinterpret_cast<const QChar*>(text), TimeChars(*parts, separator, text));
}

QString IsoMinuteText(double t)
{
    const auto parts = SplitDayCount(t);
    if (!parts)
        return {};
    const QDate date = QDate::fromJulianDay(parts->day + kJulianDayOfDayZero);
    const int minutes = parts->msOfDay / 60000;
    // The year is padded to four digits (987 gives 0987), and the four two-digit fields fill %2 to
    // %5 in a single call.
    return QStringLiteral("%1-%2-%3 %4:%5")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(twoDigits(date.month()), twoDigits(date.day()), twoDigits(minutes / 60), twoDigits(minutes % 60));
}

std::optional<double> ParseIsoMinute(const QString& text)
{
    const QString s = text.trimmed();
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2}) (\\d{2}):(\\d{2})$"));
    const auto match = pattern.match(s);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const int hour = match.captured(4).toInt();
    const int minute = match.captured(5).toInt();
    // The pattern accepts any two digits, so impossible months, days, hours and minutes are
    // refused here; QDate is invalid for a day such as the 30th of month 2.
    if (!date.isValid() || date.year() < 1 || hour > 23 || minute > 59)
        return std::nullopt;
    return DayCountOf(date, (hour * 60 + minute) * 60000);
}
