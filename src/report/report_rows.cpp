#include "report/report_rows.h"

#include "platform/date_time.h"
#include "report/number_format.h"

#include <algorithm>
#include <cmath>

void RowFacts::add(const ReportRow& row)
{
    anyDate = anyDate || IsValidDayCount(row.minute);
    if (row.flags & kHumidityInvalid) {
        humidityInvalid = true;
    } else if (std::isfinite(row.humidity)) {
        humidity.add(row.humidity);
    } else {
        char digits[kTableValueChars];
        nonFiniteHumidityChars = std::max(nonFiniteHumidityChars, TableValueChars(row.humidity, digits));
    }
    if (row.flags & kTemperatureInvalid)
        temperatureInvalid = true;
    else
        temperature.add(row.temperatureValue());
}

namespace {
class ChunkCursor : public RowCursor {
public:
    explicit ChunkCursor(const ReportRows& rows) : rows_(rows) {}
    const ReportRow* next() override
    {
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
    return (dataRowCount() + kChunkRows - 1) / kChunkRows;
}

std::span<const ReportRow> TableRows::chunk(qsizetype k, std::vector<ReportRow>&) const
{
    const qsizetype first = k * kChunkRows;
    return std::span<const ReportRow>(table_.rows()).subspan(std::size_t(first), std::size_t(std::min(kChunkRows, dataRowCount() - first)));
}

StreamedReport::StreamedReport(const ReportState& state, const ReportSettings& settings)
    : state_(state), settings_(settings), conversions_(std::make_unique<ConversionCache>())
{
    settings_.cache = conversions_.get();
    // The chunks are built on several threads: the separators are settled here, once.
    if (!settings_.separators)
        settings_.separators = SystemDateTimeSeparators();
    ReportBuilder first(state_, settings_, ReportBuilder::Rows::Taken);
    const qsizetype count = first.recordCount();
    std::vector<ReportRow> rows;
    for (qsizetype start = 0; start < count; start += kChunkRecords) {
        carried_.push_back(first.carriedValues());
        const qsizetype end = std::min(count, start + kChunkRecords);
        for (qsizetype i = start; i < end; ++i)
            first.AddReportRow(i);
        first.takeRows(rows);
        for (const ReportRow& row : rows)
            facts_.add(row);
        dataRows_ += qsizetype(rows.size());
    }
    head_ = first.finish();
}

StreamedReport::~StreamedReport() = default;

std::span<const ReportRow> StreamedReport::chunk(qsizetype k, std::vector<ReportRow>& scratch) const
{
    ReportBuilder builder(state_, settings_, ReportBuilder::Rows::TakenAgain);
    builder.resume(carried_[std::size_t(k)]);
    const qsizetype start = k * kChunkRecords;
    const qsizetype end = std::min(builder.recordCount(), start + kChunkRecords);
    for (qsizetype i = start; i < end; ++i)
        builder.AddReportRow(i);
    builder.takeRows(scratch);
    return scratch;
}
