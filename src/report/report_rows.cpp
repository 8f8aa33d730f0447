/*
 * Gathers RowFacts over rows, gives one cursor type for any chunked row source, and builds a
 * StreamedReport in two parallel passes. First every chunk finds the last valid values of its
 * records. A serial walk then turns these into the values each chunk carries in. Next each chunk
 * is built on a worker with its own conversion cache, and that build yields the chunk's row count,
 * facts and statistics and passes its rows to the watcher. The parts and caches are merged in
 * order. After that chunk() builds any chunk again from its carried values.
 */
#include "report/report_rows.h"

#include "platform/date_time.h"
#include "report/number_format.h"
#include "report/on_cores.h"

#include <algorithm>
#include <cmath>

void RowFacts::add(const ReportRow& row)
{
    // A single row with a valid day count is enough for the date to show.
    anyDate = anyDate || IsValidDayCount(row.minute);
    if (row.flags & kHumidityInvalid) {
        humidityInvalid = true;
    } else if (std::isfinite(row.humidity)) {
        humidity.add(row.humidity);
    } else {
        // Non-finite humidities stay out of the extremes; only the longest text any of them
        // formats to is kept.
        char digits[kTableValueChars];
        nonFiniteHumidityChars = std::max(nonFiniteHumidityChars, TableValueChars(row.humidity, digits));
    }
    if (row.flags & kTemperatureInvalid)
        temperatureInvalid = true;
    else
        temperature.add(row.temperatureValue());
}

void RowFacts::Extremes::add(const Extremes& later)
{
    if (!later.any)
        return;
    // When this side has seen no value yet, it takes the later side's values as they are.
    low = any ? std::min(low, later.low) : later.low;
    high = any ? std::max(high, later.high) : later.high;
    any = true;
}

void RowFacts::add(const RowFacts& later)
{
    // Flags are ORed, so one row with "---" in any part marks the whole column.
    anyDate = anyDate || later.anyDate;
    humidityInvalid = humidityInvalid || later.humidityInvalid;
    temperatureInvalid = temperatureInvalid || later.temperatureInvalid;
    humidity.add(later.humidity);
    temperature.add(later.temperature);
    nonFiniteHumidityChars = std::max(nonFiniteHumidityChars, later.nonFiniteHumidityChars);
}

namespace {
class ChunkCursor : public RowCursor {
public:
    explicit ChunkCursor(const ReportRows& rows) : rows_(rows) {}
    const ReportRow* next() override
    {
        // Starts with at_ == 0 == size, so the first call loads chunk 0. The loop skips empty
        // chunks, and a row pointer may point into scratch_, so it stays valid only until the next
        // chunk is loaded.
        while (at_ == chunk_.size()) {
            if (next_ >= rows_.chunkCount())
                return nullptr;
            chunk_ = rows_.chunk(next_++, scratch_);
            at_ = 0;
        }
        return &chunk_[at_++];
    }

private:
    const ReportRows& rows_;
    qsizetype next_ = 0;
    std::vector<ReportRow> scratch_;
    std::span<const ReportRow> chunk_;
    std::size_t at_ = 0;
};
}  // namespace

std::unique_ptr<RowCursor> ReportRows::rows() const
{
    return std::make_unique<ChunkCursor>(*this);
}

TableRows::TableRows(const ReportTable& table) : table_(table)
{
    for (const ReportRow& row : table.rows())
        facts_.add(row);
}

qsizetype TableRows::chunkCount() const
{
    // Rounds up: 40000 rows give 3 chunks, and no rows give 0.
    return (dataRowCount() + kChunkRows - 1) / kChunkRows;
}

std::span<const ReportRow> TableRows::chunk(qsizetype k, std::vector<ReportRow>&) const
{
    const qsizetype first = k * kChunkRows;
    // The last chunk is cut short: with 40000 rows chunk 2 starts at 32768 and holds 7232. The
    // rows are held, so scratch is not touched.
    return std::span<const ReportRow>(table_.rows()).subspan(std::size_t(first), std::size_t(std::min(kChunkRows, dataRowCount() - first)));
}

StreamedReport::StreamedReport(const ReportState& state, const ReportSettings& settings, FirstPassWatcher* watcher)
    : state_(state), settings_(settings), conversions_(std::make_unique<ConversionCache>())
{
    // The cache points at the object owned here, which is filled from the workers' caches after
    // the first pass and then used by chunk().
    settings_.cache = conversions_.get();
    // The chunks are built on several threads: the separators are settled here, once.
    if (!settings_.separators)
        settings_.separators = SystemDateTimeSeparators();
    ReportBuilder headBuilder(state_, settings_, ReportBuilder::Rows::Taken);
    const qsizetype count = headBuilder.recordCount();
    const qsizetype chunks = (count + kChunkRecords - 1) / kChunkRecords;
    const int workers = WorkersFor(chunks);

    // The values each chunk carries in: those of the chunks before it, each the last valid
    // ones of its records or, where it has none, those it carried in itself.
    std::vector<ReportBuilder::LastValid> lastValid(static_cast<std::size_t>(chunks));
    // The ranges are independent, so the chunks' last valid values are found in parallel.
    ForEachOnCores(chunks, workers, [&](qsizetype k, int) {
        lastValid[std::size_t(k)] = headBuilder.lastValid(k * kChunkRecords, std::min(count, (k + 1) * kChunkRecords));
    });
    carried_.resize(std::size_t(chunks));
    // Chunk 0 carries the defaults. For example, if chunk 1 has no valid RH, chunk 2 carries what
    // chunk 1 carried in, which is chunk 0's last valid RH.
    for (std::size_t k = 1; k < carried_.size(); ++k)
        carried_[k] = {lastValid[k - 1].rh.value_or(carried_[k - 1].rh), lastValid[k - 1].t.value_or(carried_[k - 1].t)};

    // Each chunk's rows, made once for what the writing needs to know before it starts. Every
    // worker converts with a cache of its own; the caches are put together afterwards.
    struct Part {
        qsizetype rows = 0;
        RowFacts facts;
        ReportStatistics statistics;
    };
    std::vector<Part> parts(static_cast<std::size_t>(chunks));
    std::vector<ConversionCache> caches(static_cast<std::size_t>(workers));
    std::vector<std::vector<ReportRow>> scratch(static_cast<std::size_t>(workers));
    if (watcher)
        watcher->start(chunks, workers, headBuilder.tableSoFar());
    ForEachOnCores(chunks, workers, [&](qsizetype k, int worker) {
        // Each worker converts with its own cache and reuses its own row buffer across its chunks,
        // so threads share no mutable state apart from their own parts entry.
        ReportSettings own = settings_;
        own.cache = &caches[std::size_t(worker)];
        ReportBuilder builder(state_, own, ReportBuilder::Rows::Taken);
        builder.resume(carried_[std::size_t(k)]);
        std::vector<ReportRow>& rows = scratch[std::size_t(worker)];
        builder.reuseRowMemory(rows);
        const qsizetype end = std::min(count, (k + 1) * kChunkRecords);
        for (qsizetype i = k * kChunkRecords; i < end; ++i)
            builder.AddReportRow(i);
        builder.takeRows(rows);
        Part& part = parts[std::size_t(k)];
        for (const ReportRow& row : rows)
            part.facts.add(row);
        part.rows = qsizetype(rows.size());
        part.statistics = builder.finish().statistics();
        if (watcher)
            watcher->see(k, rows, worker);
    });
    scratch.clear();
    // Merged in chunk order, as RowFacts::add(const RowFacts&) takes rows that come after those
    // already added.
    for (const Part& part : parts) {
        dataRows_ += part.rows;
        facts_.add(part.facts);
        headBuilder.addStatistics(part.statistics);
    }
    for (const ConversionCache& cache : caches) {
        conversions_->dewPoint.rememberAll(cache.dewPoint);
        conversions_->absoluteHumidity.rememberAll(cache.absoluteHumidity);
    }
    // Finished only after every chunk's statistics are added, so the head's statistics cover all
    // records.
    head_ = headBuilder.finish();
}

StreamedReport::~StreamedReport() = default;

std::span<const ReportRow> StreamedReport::chunk(qsizetype k, std::vector<ReportRow>& scratch) const
{
    // Uses settings_, whose cache is the merged one, so repeated passes reuse the first pass's
    // conversions. The returned span views scratch and lasts until scratch changes.
    ReportBuilder builder(state_, settings_, ReportBuilder::Rows::TakenAgain);
    builder.resume(carried_[std::size_t(k)]);
    builder.reuseRowMemory(scratch);
    const qsizetype start = k * kChunkRecords;
    const qsizetype end = std::min(builder.recordCount(), start + kChunkRecords);
    for (qsizetype i = start; i < end; ++i)
        builder.AddReportRow(i);
    builder.takeRows(scratch);
    return scratch;
}
