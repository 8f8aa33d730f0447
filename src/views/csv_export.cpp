#include "views/csv_export.h"

#include "logging/report_file_error.h"
#include "platform/date_time.h"
#include "report/utc_offset.h"
#include "report/humidity.h"
#include "views/export_chunks.h"
#include "views/export_file.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>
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

// The texts are made through a pointer into the place they go (a row made in its place at the
// end of the file's text): each function writes at `at` and returns where its text ends. The
// caller leaves room: a row is at most about 80 characters, kRowRoom with the room a copy of a
// fixed size may overrun.
constexpr int kRowRoom = 128;

// "00" to "99": two digits at a time.
constexpr char kDigitPairs[] =
    "0001020304050607080910111213141516171819"
    "2021222324252627282930313233343536373839"
    "4041424344454647484950515253545556575859"
    "6061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// A number of at least width digits, zeros in front (value is not negative).
char* putDigits(char* at, long long value, int width)
{
    int digits = 1;
    for (long long power = 10; digits < 18 && value >= power; power *= 10)
        ++digits;
    if (digits == 18 && value >= 1000000000000000000LL)
        digits = 19;
    char* const end = at + std::max(digits, width);
    char* p = end;
    while (value >= 100) {
        p -= 2;
        std::memcpy(p, kDigitPairs + 2 * (value % 100), 2);
        value /= 100;
    }
    if (value >= 10) {
        p -= 2;
        std::memcpy(p, kDigitPairs + 2 * value, 2);
    } else {
        *--p = char('0' + value);
    }
    while (p > at)
        *--p = '0';
    return end;
}

// A fixed-point number with the given number of decimals: value is in units of the last one.
char* putFixed(char* at, long long units, int decimals)
{
    if (units < 0) {
        *at++ = '-';
        units = -units;
    }
    long long scale = 1;
    for (int d = 0; d < decimals; ++d)
        scale *= 10;
    at = putDigits(at, units / scale, 1);
    if (decimals > 0) {
        *at++ = '.';
        at = putDigits(at, units % scale, decimals);
    }
    return at;
}

// "2026-12-10T" of a day count's day; readings of one day share it, so it is made once a day.
class DayText {
public:
    // The text, kept in 16 characters (so that it is copied in one piece of a fixed size), and
    // its length.
    std::pair<const char*, int> operator()(qint64 day)
    {
        if (day != day_) {
            day_ = day;
            const QDate date = QDate::fromJulianDay(day + kJulianDayOfDayZero);
            char* at = putDigits(text_, date.year(), 4);
            *at++ = '-';
            at = putDigits(at, date.month(), 2);
            *at++ = '-';
            at = putDigits(at, date.day(), 2);
            *at++ = 'T';
            size_ = int(at - text_);
        }
        return {text_, size_};
    }

private:
    qint64 day_ = std::numeric_limits<qint64>::min();
    char text_[32] = {};  // years up to 9999: 11 characters
    int size_ = 0;
};

// 2026-12-10T14:47:08.123+03:00
char* putTime(char* at, std::pair<const char*, int> dateText, const DayTime& when, int offsetSeconds)
{
    std::memcpy(at, dateText.first, 16);
    at += dateText.second;
    const int ms = when.msOfDay;
    at = putDigits(at, ms / 3600000, 2);
    *at++ = ':';
    at = putDigits(at, ms / 60000 % 60, 2);
    *at++ = ':';
    at = putDigits(at, ms / 1000 % 60, 2);
    *at++ = '.';
    at = putDigits(at, ms % 1000, 3);
    *at++ = offsetSeconds < 0 ? '-' : '+';
    const int minutes = std::abs(offsetSeconds) / 60;
    at = putDigits(at, minutes / 60, 2);
    *at++ = ':';
    return putDigits(at, minutes % 60, 2);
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
    char text[kRowRoom];
    f.time = QByteArray(text, putTime(text, dateOf(when->day), *when, offset) - text);
    const bool rhValid = validRH(r.RH), tValid = validT(r.T);
    if (rhValid)
        f.relativeHumidity = QByteArray(text, putFixed(text, r.RH, 2) - text);
    if (tValid)
        f.temperature = QByteArray(text, putFixed(text, r.T, 2) - text);
    if (rhValid && tValid) {
        f.dewPoint = QByteArray(text, putFixed(text, std::llround(DewPoint(r.RH / 100.0, r.T / 100.0) * 100), 2) - text);
        f.absoluteHumidity =
            QByteArray(text, putFixed(text, std::llround(AbsoluteHumidity(r.RH / 100.0, r.T / 100.0) * 10), 1) - text);
    }
    return f;
}

namespace {

// The conversions a pass over records remembers.
struct Conversions {
    HumidityMemo dewPoints{DewPoint};
    HumidityMemo absolute{AbsoluteHumidity};
};

// Records made into rows at a time: the text grows by room for that many rows at most.
constexpr qsizetype kCsvBlockRecords = 16384;

// Appends to out the rows of records first … last - 1 that lie in [start, end]; each row is
// made in its place at the end of out. offsets has been fed every record before first, in order.
void writeCsvRows(const ReportState& state, qsizetype first, qsizetype last, double start, double end,
                  RecordOffsets& offsets, Conversions& conversions, QByteArray& out)
{
    DayText dateOf;
    for (qsizetype block = first; block < last; block += kCsvBlockRecords) {
        const qsizetype blockEnd = std::min(last, block + kCsvBlockRecords);
        qsizetype used = out.size();
        out.resize(used + (blockEnd - block) * kRowRoom);
        for (qsizetype i = block; i < blockEnd; ++i) {
            const MeasurementRecord& r = state.ReportData[i];
            const std::optional<double> minute = TryTruncToMinute(r.dt);
            const std::optional<DayTime> when = SplitDayCount(r.dt);
            if (!minute || !when)
                continue;
            // Every record with a date is fed in order, inside the interval or not.
            const int offset = offsets.nextWallMs(WallClockMs(*when));
            if (*minute < start || *minute > end)
                continue;
            char* const begin = out.data() + used;
            char* at = putTime(begin, dateOf(when->day), *when, offset);
            const bool rhValid = validRH(r.RH), tValid = validT(r.T);
            *at++ = ',';
            if (rhValid)
                at = putFixed(at, r.RH, 2);
            *at++ = ',';
            if (tValid)
                at = putFixed(at, r.T, 2);
            *at++ = ',';
            if (rhValid && tValid)
                at = putFixed(at, std::llround(conversions.dewPoints(r.RH, r.T) * 100), 2);
            *at++ = ',';
            if (rhValid && tValid)
                at = putFixed(at, std::llround(conversions.absolute(r.RH, r.T) * 10), 1);
            *at++ = '\r';
            *at++ = '\n';
            used += at - begin;
        }
        out.resize(used);
    }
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
    // A row is 60 to 80 bytes; the last block of rows is made in room for the longest rows.
    out.reserve(state.ReportData.size() * 80 + kCsvBlockRecords * kRowRoom + 128);
    out += kCsvHeader;
    if (const auto interval = csvInterval(state)) {
        RecordOffsets offsets;
        Conversions conversions;
        writeCsvRows(state, 0, state.ReportData.size(), interval->first, interval->second, offsets, conversions, out);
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
                             offsets, conversions[std::size_t(worker)], bytes);
            },
            write);
    });
}
