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
class VectorCursor : public RowCursor {
public:
    explicit VectorCursor(const std::vector<ReportRow>& rows) : at_(rows.data()), end_(rows.data() + rows.size()) {}
    const ReportRow* next() override { return at_ == end_ ? nullptr : at_++; }

private:
    const ReportRow* at_;
    const ReportRow* end_;
};
}  // namespace

TableRows::TableRows(const ReportTable& table) : table_(table)
{
    for (const ReportRow& row : table.rows())
        facts_.add(row);
}

std::unique_ptr<RowCursor> TableRows::rows() const
{
    return std::make_unique<VectorCursor>(table_.rows());
}

// A pass of a streamed report: a builder of its own, fed a chunk of records whenever the rows
// made so far are used up.
class StreamedReport::Cursor : public RowCursor {
public:
    Cursor(const ReportState& state, const ReportSettings& settings)
        : builder_(state, settings, ReportBuilder::Rows::Taken), count_(builder_.recordCount())
    {
    }

    const ReportRow* next() override
    {
        while (at_ == chunk_.size()) {
            if (record_ >= count_)
                return nullptr;
            const qsizetype end = std::min(count_, record_ + kChunkRecords);
            for (; record_ < end; ++record_)
                builder_.AddReportRow(record_);
            builder_.takeRows(chunk_);
            at_ = 0;
        }
        return &chunk_[at_++];
    }

    ReportTable finish() { return builder_.finish(); }

private:
    ReportBuilder builder_;
    qsizetype count_;
    qsizetype record_ = 0;
    std::vector<ReportRow> chunk_;
    std::size_t at_ = 0;
};

StreamedReport::StreamedReport(const ReportState& state, const ReportSettings& settings)
    : state_(state), settings_(settings), conversions_(std::make_unique<ConversionCache>())
{
    settings_.cache = conversions_.get();
    Cursor first(state_, settings_);
    while (const ReportRow* row = first.next()) {
        facts_.add(*row);
        ++dataRows_;
    }
    head_ = first.finish();
}

StreamedReport::~StreamedReport() = default;

std::unique_ptr<RowCursor> StreamedReport::rows() const
{
    return std::make_unique<Cursor>(state_, settings_);
}
