// A report built for writing out lets a watcher see its first pass: every chunk once, with the
// very rows a later pass makes of it (carried values and dew points included), each worker's
// chunks in rising order, and the table with the separators before any row.
#include "platform/date_time.h"
#include "report/report_builder.h"
#include "report/report_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

class RecordingWatcher : public FirstPassWatcher {
public:
    void start(qsizetype chunks, int workers, const ReportTable& table) override
    {
        ++starts;
        rows.assign(std::size_t(chunks), {});
        seen.assign(std::size_t(chunks), 0);
        byWorker.assign(std::size_t(workers), {});
        dateSeparator = table.dateSeparator();
        timeSeparator = table.timeSeparator();
    }
    void see(qsizetype k, std::span<const ReportRow> chunk, int worker) override
    {
        const std::lock_guard<std::mutex> lock(mutex);
        ++seen[std::size_t(k)];
        rows[std::size_t(k)].assign(chunk.begin(), chunk.end());
        byWorker[std::size_t(worker)].push_back(k);
    }

    int starts = 0;
    std::vector<std::vector<ReportRow>> rows;
    std::vector<int> seen;
    std::vector<std::vector<qsizetype>> byWorker;
    QChar dateSeparator;
    QChar timeSeparator;
    std::mutex mutex;
};

bool sameRows(std::span<const ReportRow> a, std::span<const ReportRow> b)
{
    // Bit for bit: a dew point that is no number must be the same one.
    const auto bits = [](double v) {
        uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](const ReportRow& x, const ReportRow& y) {
               return bits(x.minute) == bits(y.minute) && bits(x.humidity) == bits(y.humidity)
                      && x.temperature == y.temperature && x.flags == y.flags && x.colours == y.colours;
           });
}

TEST(StreamedReport, AWatcherSeesEveryChunkOfTheFirstPassAsLaterPassesMakeIt)
{
    constexpr qsizetype chunk = StreamedReport::kChunkRecords;
    ReportState state;
    const double start = DayCountOf(QDate(2025, 6, 1), 0);
    for (qsizetype i = 0; i < 5 * chunk + 123; ++i)
        state.ReportData.push_back({start + double(i) / 1440, int16_t(4000 + i % 3000), int16_t(1500 + i % 700)});
    // Invalid humidities over a whole chunk: its rows carry the value of the chunk before.
    for (qsizetype i = chunk - 3; i < 2 * chunk + 3; ++i)
        state.ReportData[i].RH = 12000;
    state.ReportData[3 * chunk].dt = NAN;  // no date: left out
    state.IntervalStart = 0;
    state.IntervalEnd = start + 1000;
    ReportSettings settings;
    settings.displayMode = DisplayMode::DewPoint;
    settings.separators = DateTimeSeparators{QLatin1Char('/'), QLatin1Char('-')};

    RecordingWatcher watcher;
    const StreamedReport report(state, settings, &watcher);
    EXPECT_EQ(watcher.starts, 1);
    EXPECT_EQ(watcher.dateSeparator, QLatin1Char('/'));
    EXPECT_EQ(watcher.timeSeparator, QLatin1Char('-'));
    ASSERT_EQ(qsizetype(watcher.seen.size()), report.chunkCount());
    EXPECT_EQ(report.chunkCount(), 6);
    qsizetype rows = 0;
    std::vector<ReportRow> scratch;
    for (qsizetype k = 0; k < report.chunkCount(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(watcher.seen[std::size_t(k)], 1);
        EXPECT_TRUE(sameRows(watcher.rows[std::size_t(k)], report.chunk(k, scratch)));
        rows += qsizetype(watcher.rows[std::size_t(k)].size());
    }
    EXPECT_EQ(rows, report.dataRowCount());
    for (const std::vector<qsizetype>& items : watcher.byWorker)
        EXPECT_TRUE(std::is_sorted(items.begin(), items.end()));
    // The rows are the built table's, the carried humidity included.
    const ReportTable table = BuildReport(state, settings, false);
    std::vector<ReportRow> all;
    for (const std::vector<ReportRow>& part : watcher.rows)
        all.insert(all.end(), part.begin(), part.end());
    EXPECT_TRUE(sameRows(all, table.rows()));
}

}  // namespace
