/*
 * Gives a table's fixed parts: colours for point codes, header texts by column and display mode,
 * each cell's text made from the compact rows at request, texts for the statistics, and an
 * estimate of the bytes held.
 */
#include "report/report_table.h"

#include "platform/date_time.h"
#include "report/number_format.h"

Rgb PointColourRgb(uint8_t code)
{
    // Any code other than the three threshold colours, kPointSeries included, draws black.
    switch (code) {
    case kPointBelow:
        return kBlue;
    case kPointAbove:
        return kRed;
    case kPointInside:
        return kGreen;
    default:
        return kBlack;
    }
}

ReportTable::ReportTable() = default;

QString ReportTable::headerText(int column, DisplayMode displayMode)
{
    switch (column) {
    case 0:
        return QStringLiteral("Дата");
    case 1:
        return QStringLiteral("Время");
    case 2:
        switch (displayMode) {
        case DisplayMode::DewPoint:
            return QStringLiteral("Tт.р., °C");
        case DisplayMode::AbsoluteHumidity:
            return QStringLiteral("A, г/куб.м");
        default:
            return QStringLiteral("RH, %");
        }
    case 3:
        return QStringLiteral("Т, °C");
    default:
        return {};
    }
}

QString ReportTable::cellText(qsizetype row, int column) const
{
    // Out-of-range cells give an empty text, not an error.
    if (column < 0 || column >= kColumnCount || row < 0 || row >= rowCount())
        return {};
    if (row == 0)
        return headerText(column, displayMode_);
    // Without data the only row after the header is the fixed "no data" row.
    if (noData_) {
        static const QString texts[kColumnCount] = {QStringLiteral("Нет"), QStringLiteral("данных"),
                                                    QStringLiteral(" "), QStringLiteral(" ")};
        return texts[column];
    }
    // Grid row 1 is rows_[0], since row 0 is the header.
    const ReportRow& r = rows_[static_cast<std::size_t>(row - 1)];
    // Static so the "---" text is built once and shared by every invalid cell.
    static const QString invalid = QStringLiteral("---");
    switch (column) {
    case 0:
        return DateText(r.minute, dateSeparator_);
    case 1:
        return TimeText(r.minute, timeSeparator_);
    case 2:
        return (r.flags & kHumidityInvalid) ? invalid : TableValueText(r.humidity);
    default:
        return (r.flags & kTemperatureInvalid) ? invalid : TableValueText(r.temperatureValue());
    }
}

QString ReportTable::humidityMinText() const
{
    return GeneralNumberText(statistics_.humidityMin);
}

QString ReportTable::humidityMaxText() const
{
    return GeneralNumberText(statistics_.humidityMax);
}

QString ReportTable::temperatureMinText() const
{
    return GeneralNumberText(statistics_.temperatureMin);
}

QString ReportTable::temperatureMaxText() const
{
    return GeneralNumberText(statistics_.temperatureMax);
}

std::size_t ReportTable::memoryBytes() const
{
    // Counts capacity rather than size, since that is what is held; title characters are
    // QChar-sized.
    return sizeof(*this) + rows_.capacity() * sizeof(ReportRow) + std::size_t(title_.capacity()) * sizeof(QChar);
}
