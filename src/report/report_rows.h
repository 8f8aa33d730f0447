// The data rows of a report as its exports read them: in order, from the first to the last, as
// often as an export needs to go over them. A built table hands out the rows it holds; a
// report written out from the command line is built again a chunk at a time on every pass
// (StreamedReport), so that its rows never stand in memory all at once.
#pragma once

#include "logging/report_state.h"
#include "report/report_builder.h"
#include "report/report_table.h"

#include <QtGlobal>

#include <memory>
#include <span>
#include <vector>

// What an export must know of all data rows before it writes the first: whether a date shows,
// which columns hold "---", the extremes of the values shown, and the longest text of a
// humidity that is no finite number.
struct RowFacts {
    struct Extremes {
        bool any = false;
        double low = 0;
        double high = 0;
        void add(double v)
        {
            low = any ? std::min(low, v) : v;
            high = any ? std::max(high, v) : v;
            any = true;
        }
        void add(const Extremes& later);
    };
    bool anyDate = false;
    bool humidityInvalid = false;
    bool temperatureInvalid = false;
    Extremes humidity;     // the valid, finite humidity values
    Extremes temperature;  // the valid temperatures
    int nonFiniteHumidityChars = 0;

    void add(const ReportRow& row);
    // Takes in the facts of rows that come after those added so far.
    void add(const RowFacts& later);
};

// One pass over the data rows.
class RowCursor {
public:
    virtual ~RowCursor() = default;
    // The next data row, or null after the last; it stays valid until the next call.
    virtual const ReportRow* next() = 0;
};

class ReportRows {
public:
    virtual ~ReportRows() = default;
    // The table without its rows: title, thresholds, separators, display mode, statistics, the
    // header texts and whether the report had no data at all (head().rows() is not used).
    virtual const ReportTable& head() const = 0;
    virtual qsizetype dataRowCount() const = 0;
    // Rows as the table counts them: the header row, then the data rows or the "no data" row.
    qsizetype rowCount() const { return 1 + (head().isNoData() ? 1 : dataRowCount()); }
    virtual const RowFacts& facts() const = 0;

    // The data rows in chunks, in order. chunk(k, scratch) gives the rows of chunk k, made into
    // scratch where they are not held; several threads may ask for chunks at once, each with a
    // scratch of its own.
    virtual qsizetype chunkCount() const = 0;
    virtual std::span<const ReportRow> chunk(qsizetype k, std::vector<ReportRow>& scratch) const = 0;
    // A pass over the data rows from the first, chunk after chunk.
    std::unique_ptr<RowCursor> rows() const;
};

// The rows of a built table.
class TableRows : public ReportRows {
public:
    explicit TableRows(const ReportTable& table);
    const ReportTable& head() const override { return table_; }
    qsizetype dataRowCount() const override { return qsizetype(table_.rows().size()); }
    const RowFacts& facts() const override { return facts_; }
    qsizetype chunkCount() const override;
    std::span<const ReportRow> chunk(qsizetype k, std::vector<ReportRow>& scratch) const override;

    static constexpr qsizetype kChunkRows = 16384;

private:
    const ReportTable& table_;
    RowFacts facts_;
};

// Sees each chunk's rows as StreamedReport's first pass makes them, so that an export can take
// from them what it needs before it writes, without a pass of its own over the rows. start
// comes first, on the calling thread; see(k, rows, worker) then once for every chunk, on the
// pass's worker threads (0 … workers - 1), each worker meeting its chunks in rising order.
// table gives what is known before the rows (title, display mode, thresholds, separators) and
// lives until the last see() has returned.
class FirstPassWatcher {
public:
    virtual ~FirstPassWatcher() = default;
    virtual void start(qsizetype chunks, int workers, const ReportTable& table) = 0;
    virtual void see(qsizetype k, std::span<const ReportRow> rows, int worker) = 0;
};

// A report built for writing out: a first pass over the records, a chunk at a time on the
// processor's cores, gives the head, the row count, the facts and the values each chunk starts
// carrying forward; every chunk is then built again on its own when asked for, with the
// conversions the first pass made. Besides the records only the distinct (RH, T) pairs'
// conversions and the chunks being made are held. The records are not copied: state must
// outlive the report.
class StreamedReport : public ReportRows {
public:
    // watcher, where given, sees the chunks' rows of the first pass.
    StreamedReport(const ReportState& state, const ReportSettings& settings, FirstPassWatcher* watcher = nullptr);
    ~StreamedReport() override;

    const ReportTable& head() const override { return head_; }
    qsizetype dataRowCount() const override { return dataRows_; }
    const RowFacts& facts() const override { return facts_; }
    qsizetype chunkCount() const override { return qsizetype(carried_.size()); }
    std::span<const ReportRow> chunk(qsizetype k, std::vector<ReportRow>& scratch) const override;

    // Records made into rows at a time.
    static constexpr qsizetype kChunkRecords = 16384;

private:
    const ReportState& state_;
    ReportSettings settings_;
    std::unique_ptr<ConversionCache> conversions_;
    ReportTable head_;
    qsizetype dataRows_ = 0;
    RowFacts facts_;
    std::vector<ReportBuilder::CarriedValues> carried_;  // at the first record of each chunk
};
