#include "views/csv_export.h"

#include "logging/report_file_error.h"
#include "platform/date_time.h"
#include "report/utc_offset.h"
#include "report/humidity.h"
#include "views/export_chunks.h"
#include "views/export_file.h"

#include <QDateTime>
#include <QFile>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace {

bool validRH(int16_t rh)
{
    return rh >= 0 && rh <= 9999;
}

bool validT(int16_t t)
{
    return t >= -9999 && t <= 9999;
}

// One row of text on the stack: the row is made character by character and joins the file's
// text in one piece (appending each character to the whole text costs ten times as much).
struct RowText {
    char text[160];
    int size = 0;
    RowText& operator+=(char c)
    {
        text[size++] = c;
        return *this;
    }
    RowText& operator+=(const char* s)
    {
        while (*s)
            text[size++] = *s++;
        return *this;
    }
    void append(const char* s, int n)
    {
        std::memcpy(text + size, s, std::size_t(n));
        size += n;
    }
};

// "00" to "99": two digits at a time.
constexpr char kDigitPairs[] =
    "0001020304050607080910111213141516171819"
    "2021222324252627282930313233343536373839"
    "4041424344454647484950515253545556575859"
    "6061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

template <typename Out>
void appendDigits(Out& out, long long value, int width)
{
    char buf[24];
    int n = int(sizeof buf);
    while (value >= 100) {
        n -= 2;
        std::memcpy(buf + n, kDigitPairs + 2 * (value % 100), 2);
        value /= 100;
    }
    if (value >= 10) {
        n -= 2;
        std::memcpy(buf + n, kDigitPairs + 2 * value, 2);
    } else {
        buf[--n] = char('0' + value);
    }
    while (int(sizeof buf) - n < width)
        buf[--n] = '0';
    out.append(buf + n, int(sizeof buf) - n);
}

// A fixed-point number with the given number of decimals: value is in units of the last one.
template <typename Out>
void appendFixed(Out& out, long long units, int decimals)
{
    if (units < 0) {
        out += '-';
        units = -units;
    }
    long long scale = 1;
    for (int d = 0; d < decimals; ++d)
        scale *= 10;
    appendDigits(out, units / scale, 1);
    if (decimals > 0) {
        out += '.';
        appendDigits(out, units % scale, decimals);
    }
}

// "2026-12-10T" of a day count's day; readings of one day share it, so it is made once a day.
class DayText {
public:
    const RowText& operator()(qint64 day)
    {
        if (day != day_) {
            day_ = day;
            const QDate date = QDate::fromJulianDay(day + kJulianDayOfDayZero);
            text_.size = 0;
            appendDigits(text_, date.year(), 4);
            text_ += '-';
            appendDigits(text_, date.month(), 2);
            text_ += '-';
            appendDigits(text_, date.day(), 2);
            text_ += 'T';
        }
        return text_;
    }

private:
    qint64 day_ = std::numeric_limits<qint64>::min();
    RowText text_;
};

// 2026-12-10T14:47:08.123+03:00
template <typename Out>
void appendTime(Out& out, const RowText& dateText, const DayTime& when, int offsetSeconds)
{
    out.append(dateText.text, dateText.size);
    const int ms = when.msOfDay;
    appendDigits(out, ms / 3600000, 2);
    out += ':';
    appendDigits(out, ms / 60000 % 60, 2);
    out += ':';
    appendDigits(out, ms / 1000 % 60, 2);
    out += '.';
    appendDigits(out, ms % 1000, 3);
    out += offsetSeconds < 0 ? '-' : '+';
    const int minutes = std::abs(offsetSeconds) / 60;
    appendDigits(out, minutes / 60, 2);
    out += ':';
    appendDigits(out, minutes % 60, 2);
}

}  // namespace

std::optional<RecordFieldTexts> RecordFields(const MeasurementRecord& r, std::optional<int> utcOffsetSeconds)
{
    const std::optional<DayTime> when = SplitDayCount(r.dt);
    if (!when)
        return std::nullopt;
    RecordFieldTexts f;
    DayText dateOf;
    const int offset = utcOffsetSeconds ? *utcOffsetSeconds : WallClockZone().offsetsAt(WallClockMs(*when)).first;
    appendTime(f.time, dateOf(when->day), *when, offset);
    const bool rhValid = validRH(r.RH), tValid = validT(r.T);
    if (rhValid)
        appendFixed(f.relativeHumidity, r.RH, 2);
    if (tValid)
        appendFixed(f.temperature, r.T, 2);
    if (rhValid && tValid) {
        appendFixed(f.dewPoint, std::llround(DewPoint(r.RH / 100.0, r.T / 100.0) * 100), 2);
        appendFixed(f.absoluteHumidity, std::llround(AbsoluteHumidity(r.RH / 100.0, r.T / 100.0) * 10), 1);
    }
    return f;
}

namespace {

// The CSV text in pieces of about kPiece bytes, each handed to put as soon as it is full, so
// that a file export never holds the whole text: one piece buffer is reused throughout.
constexpr qsizetype kPiece = 1 << 16;

// The conversions a pass over records remembers.
struct Conversions {
    HumidityMemo dewPoints{DewPoint};
    HumidityMemo absolute{AbsoluteHumidity};
};

// The rows of records first … last - 1 that lie in [start, end], in pieces of about kPiece
// bytes handed to put. offsets has been fed every record before first, in order.
template <typename Put>
void writeCsvRows(const ReportState& state, qsizetype first, qsizetype last, double start, double end,
                  RecordOffsets& offsets, Conversions& conversions, Put&& put)
{
    QByteArray piece;
    piece.reserve(kPiece + 256);
    DayText dateOf;
    for (qsizetype i = first; i < last; ++i) {
        const MeasurementRecord& r = state.ReportData[i];
        const std::optional<double> minute = TryTruncToMinute(r.dt);
        const std::optional<DayTime> when = SplitDayCount(r.dt);
        if (!minute || !when)
            continue;
        // Every record with a date is fed in order, inside the interval or not.
        const int offset = offsets.nextWallMs(WallClockMs(*when));
        if (*minute < start || *minute > end)
            continue;
        RowText row;
        appendTime(row, dateOf(when->day), *when, offset);
        const bool rhValid = validRH(r.RH), tValid = validT(r.T);
        row += ',';
        if (rhValid)
            appendFixed(row, r.RH, 2);
        row += ',';
        if (tValid)
            appendFixed(row, r.T, 2);
        row += ',';
        if (rhValid && tValid)
            appendFixed(row, std::llround(conversions.dewPoints(r.RH, r.T) * 100), 2);
        row += ',';
        if (rhValid && tValid)
            appendFixed(row, std::llround(conversions.absolute(r.RH, r.T) * 10), 1);
        row += "\r\n";
        piece.append(row.text, row.size);
        if (piece.size() >= kPiece) {
            put(piece);
            piece.resize(0);
        }
    }
    if (!piece.isEmpty())
        put(piece);
}

// The interval's first and last minute, or nothing when either end is no date (no rows then).
std::optional<std::pair<double, double>> csvInterval(const ReportState& state)
{
    const std::optional<double> start = TryTruncToMinute(state.IntervalStart);
    const std::optional<double> end = TryTruncToMinute(state.IntervalEnd);
    if (!start || !end)
        return std::nullopt;
    return std::pair{*start, *end};
}

// The offsets as a pass over every record from the first has them before record `at`: the
// order counts only within a repeated hour, so the pass is taken up at the last record before
// `at` with a date outside one (or at the first record).
RecordOffsets offsetsBefore(const ReportState& state, qsizetype at)
{
    WallClockZone zone;
    qsizetype from = at;
    while (from > 0) {
        --from;
        const std::optional<qint64> wall = WallClockMsOfDayCount(state.ReportData[from].dt);
        if (wall && !zone.offsetsAt(*wall).repeated)
            break;
    }
    RecordOffsets offsets;
    for (qsizetype i = from; i < at; ++i)
        offsets.next(state.ReportData[i].dt);
    return offsets;
}

// Records made into rows at a time by one worker.
constexpr qsizetype kCsvChunkRecords = 65536;

}  // namespace

QByteArray ReportCsv(const ReportState& state)
{
    QByteArray out;
    out.reserve(state.ReportData.size() * 80 + 128);  // a row is 60 to 80 bytes
    out += kCsvHeader;
    if (const auto interval = csvInterval(state)) {
        RecordOffsets offsets;
        Conversions conversions;
        writeCsvRows(state, 0, state.ReportData.size(), interval->first, interval->second, offsets, conversions,
                     [&out](const QByteArray& piece) { out += piece; });
    }
    return out;
}

void SaveToCSV(const QString& fileName, const ReportState& state)
{
    // Like every export: through a temporary file that replaces the target only when complete.
    // The rows are made a chunk of records at a time on the processor's cores, each worker
    // keeping the conversions it has made.
    WriteExportFile(fileName, [&state](QIODevice& device) {
        const auto write = [&device](const QByteArray& bytes) {
            if (device.write(bytes) != bytes.size())
                throw ReportFileError(device.errorString());
        };
        write(QByteArray(kCsvHeader));
        const auto interval = csvInterval(state);
        if (!interval)
            return;
        const qsizetype count = state.ReportData.size();
        const qsizetype chunks = (count + kCsvChunkRecords - 1) / kCsvChunkRecords;
        std::vector<Conversions> conversions(std::size_t(ChunkWorkers(chunks)));
        MakeChunksInOrder(
            chunks,
            [&](qsizetype k, QByteArray& bytes, int worker) {
                const qsizetype first = k * kCsvChunkRecords;
                RecordOffsets offsets = offsetsBefore(state, first);
                writeCsvRows(state, first, std::min(count, first + kCsvChunkRecords), interval->first, interval->second,
                             offsets, conversions[std::size_t(worker)], [&bytes](const QByteArray& piece) { bytes += piece; });
            },
            write);
    });
}
