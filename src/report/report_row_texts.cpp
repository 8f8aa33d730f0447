/*
 * Turns report rows into cell texts in fixed per-column buffers that are reused from row to row,
 * so that no QString is made for each cell. make(qsizetype) sends the header row and the "no data"
 * row to makeFixed, which copies ReportTable::cellText; data rows go to make(const ReportRow&).
 * The date text is written again only when the day changes. Times, temperatures and humidities are
 * formatted once into lookup tables that fill as values are first met, and at_ then points into
 * them. text() and shownValue() read whatever the last make call left.
 */
#include "report/report_row_texts.h"

#include "platform/date_time.h"

#include <algorithm>
#include <bit>
#include <iterator>

ReportRowTexts::ReportRowTexts(const ReportTable& table) : table_(table) {}

void ReportRowTexts::copy(int column, const QString& text)
{
    // Texts longer than the buffer are cut to kTableValueChars; clearing at_ makes text() read
    // texts_ again rather than an earlier table entry.
    lengths_[column] = std::min<qsizetype>(text.size(), kTableValueChars);
    std::copy_n(text.utf16(), lengths_[column], texts_[column]);
    at_[column] = nullptr;
    // The copy has overwritten the date buffer, so the next data row has to write its date again
    // even if its day is unchanged.
    if (column == 0)
        day_ = std::numeric_limits<qint64>::min();  // the date is to be made again
}

void ReportRowTexts::number(int column, double value)
{
    char digits[kTableValueChars];
    const int n = TableValueChars(value, digits);
    std::copy_n(digits, n, texts_[column]);
    lengths_[column] = n;
    at_[column] = nullptr;
}

void ReportRowTexts::make(qsizetype row)
{
    // Row 0, rows past the end and a table without data all take the fixed texts; cellText returns
    // an empty text past the end, so those cells get length 0.
    if (row <= 0 || table_.isNoData() || row >= table_.rowCount())
        makeFixed(row);
    else
        make(table_.rows()[std::size_t(row - 1)]);
}

void ReportRowTexts::makeFixed(qsizetype row)
{
    for (int c = 0; c < ReportTable::kColumnCount; ++c)
        copy(c, table_.cellText(row, c));
}

void ReportRowTexts::make(const ReportRow& r)
{
    if (const auto parts = SplitDayCount(r.minute)) {
        // Consecutive rows mostly share their day.
        if (parts->day != day_) {
            // Writes the date only on a day change, because consecutive rows mostly share their
            // day.
            DateChars(*parts, table_.dateSeparator(), texts_[0]);
            day_ = parts->day;
        }
        at_[0] = nullptr;
        lengths_[0] = kDateChars;
        if (times_.empty())
            times_.resize(24 * 60 + kSpareEntries);
        // Indexed by minute of day: for example, 13:45 gives 49,500,000 ms / 60000 = 825, out of
        // 1440 entries plus spares.
        TimeText& time = times_[std::size_t(parts->msOfDay / 60000)];
        if (time.text[0] == 0)
            TimeChars(*parts, table_.timeSeparator(), time.text);
        at_[1] = time.text;
        lengths_[1] = kTimeChars;
    } else {
        // A minute that is no valid day count shows an empty date and an empty time.
        lengths_[0] = lengths_[1] = 0;
    }
    // Static so that at_ stays valid after the call, and sized kReadableChars so that wide reads
    // stay in bounds.
    static constexpr char16_t invalid[kReadableChars] = u"---";
    if (r.flags & kHumidityInvalid) {
        at_[2] = invalid;
        lengths_[2] = 3;
    } else {
        humidity(r.humidity);
    }
    if (r.flags & kTemperatureInvalid) {
        at_[3] = invalid;
        lengths_[3] = 3;
    } else {
        if (temperatures_.empty())
            temperatures_.resize(65536 + kSpareEntries);
        // The offset maps hundredths from -32768 to 32767 onto 0 to 65535: for example, -1234
        // lands in slot 31534.
        TemperatureText& t = temperatures_[std::size_t(r.temperature + 32768)];
        if (t.length == 0) {
            number(3, r.temperatureValue());
            t.length = uint8_t(lengths_[3]);
            std::copy_n(texts_[3], t.length, t.text);
        }
        at_[3] = t.text;
        lengths_[3] = t.length;
    }
}

void ReportRowTexts::humidity(double value)
{
    // The XOR leaves only one bit pattern with key 0, which marks an empty slot, so that one value
    // is formatted every time.
    const uint64_t key = std::bit_cast<uint64_t>(value) ^ 0x8000000000000001u;
    if (key == 0) {
        number(2, value);
        return;
    }
    if (humidities_.empty())
        humidities_.resize(kHumiditySlots + kSpareEntries);
    // Keeps the top 14 bits of the product as the start slot, 0 to 16383, and probes forward with
    // wraparound.
    std::size_t i = std::size_t((key * 0x9E3779B97F4A7C15u) >> 50);  // 14 bits: kHumiditySlots
    for (;; i = (i + 1) & (kHumiditySlots - 1)) {
        const HumidityText& known = humidities_[i];
        if (known.key == key) {
            at_[2] = known.text;
            lengths_[2] = known.length;
            return;
        }
        if (known.key == 0)
            break;
    }
    number(2, value);
    // A text is stored only if it fits the slot and the table stays at most half full: with 8192
    // used, 2 × 8193 > 16384, so no new value is stored and the probe loop always meets an empty
    // slot.
    if (lengths_[2] <= qsizetype(std::size(humidities_[i].text)) && 2 * (humiditiesUsed_ + 1) <= kHumiditySlots) {
        HumidityText& made = humidities_[i];
        made.key = key;
        made.length = uint8_t(lengths_[2]);
        std::copy_n(texts_[2], lengths_[2], made.text);
        ++humiditiesUsed_;
    }
}

double ReportRowTexts::shownValue(int column) const
{
    // "-ddd,d" is tenths / 10: both that division and ParseDecimal's from_chars give the
    // double nearest to the decimal, so they agree while the tenths are exact in a double.
    const char16_t* p = text(column).utf16();
    const qsizetype n = lengths_[column];
    const bool negative = n > 0 && p[0] == u'-';
    qsizetype i = negative ? 1 : 0;
    long long tenths = 0;
    int digits = 0;
    for (; i < n && p[i] >= u'0' && p[i] <= u'9' && digits < 15; ++i, ++digits)
        tenths = tenths * 10 + (p[i] - u'0');
    // At most 14 digits before the comma: fewer than 2^53 tenths.
    if (digits > 0 && digits <= 14 && i + 2 == n && p[i] == u',' && p[i + 1] >= u'0' && p[i + 1] <= u'9') {
        // For example, "-12,3": tenths 12, then i = 3 = n - 2, ',' at 3 and '3' at 4, giving 123 /
        // 10 = 12.3, negated to -12.3. Any other shape goes to ParseDecimal.
        const double v = double(tenths * 10 + (p[i + 1] - u'0')) / 10.0;
        return negative ? -v : v;
    }
    return ParseDecimal(text(column).toString());
}
