// The cell texts of a report table made row by row into one reused buffer, exactly as
// ReportTable::cellText gives them but without an allocation per cell: the exports walk
// millions of rows with it.
#pragma once

#include "platform/date_time.h"
#include "report/number_format.h"
#include "report/report_table.h"

#include <QStringView>

#include <cstdint>
#include <limits>
#include <vector>

class ReportRowTexts {
public:
    // table gives the header texts, the separators and the "no data" row; its rows are only
    // read by make(qsizetype).
    explicit ReportRowTexts(const ReportTable& table);

    // Makes the texts of grid row r (0 the header row); they stay until the next call.
    void make(qsizetype row);
    // Makes the texts of a row that is no data row: the header row (0), or the "no data" row
    // (1) of a table without data.
    void makeFixed(qsizetype row);
    // Makes the texts of a data row.
    void make(const ReportRow& row);
    // The text of a column of the row made last. Its characters can be read kReadableChars far
    // whatever its length, so that a writer may copy a short text in one piece of that size.
    QStringView text(int column) const { return {at_[column] ? at_[column] : texts_[column], lengths_[column]}; }
    static constexpr int kReadableChars = 16;

    // The number a value cell's text shows (ParseDecimal of the text) of the row made last,
    // for a data row's column 2 or 3 that does not hold "---".
    double shownValue(int column) const;

private:
    void copy(int column, const QString& text);
    void number(int column, double value);

    const ReportTable& table_;
    // A data row's texts are mostly not copied: a time's or a value's text remembered from an
    // earlier row is read where it was made, at_ points at it; the others are in texts_
    // (at_ null), the date among them, written there when the day changes. So a text is read
    // long after it was written, never straight after a few small stores to the same place
    // (a wide read that the processor has to put together from such stores waits for them: a
    // stall the text export paid for every cell when the texts were copied into texts_).
    char16_t texts_[ReportTable::kColumnCount][kTableValueChars];
    const char16_t* at_[ReportTable::kColumnCount] = {};
    qsizetype lengths_[ReportTable::kColumnCount] = {};
    qint64 day_ = std::numeric_limits<qint64>::min();  // the day whose date text is in texts_[0]
    // The text of each time of day (a minute), made when first met: text[0] 0 means not made yet.
    struct TimeText {
        char16_t text[8] = {};
    };
    std::vector<TimeText> times_;
    // The text of each temperature (hundredths, so at most 65,536 of them), made when first met:
    // length 0 means not made yet; "-327,7" is the longest.
    struct TemperatureText {
        uint8_t length = 0;
        char16_t text[7] = {};
    };
    std::vector<TemperatureText> temperatures_;
    // The remembered texts' tables have spare entries after their last, so that the last
    // entry's text too can be read kReadableChars far.
    static constexpr std::size_t kSpareEntries = 2;
    // The texts of humidity values met, by the value's bits (turned so that no value a table
    // holds gives 0, the empty slot's key): open addressing in a table of fixed size, filled to
    // half at most; a value beyond that, or with a longer text, is formatted every time.
    struct HumidityText {
        uint64_t key = 0;
        uint8_t length = 0;
        char16_t text[7] = {};
    };
    static constexpr std::size_t kHumiditySlots = 16384;
    std::vector<HumidityText> humidities_;
    std::size_t humiditiesUsed_ = 0;
    void humidity(double value);
};
