/*
 * Turns measurement records into report rows and statistics. AddReportRow is called for records in
 * rising order. It has ConvertRecord fill invalid readings with the last valid ones, convert
 * humidity for the display mode and widen the statistics, then keeps a coloured row when the
 * record's minute lies in the interval. Conversions go through a HumidityMemo, either the
 * builder's own or one shared through settings.cache. Dew points the memo lacks are deferred and
 * computed together in finish, which patches the rows before handing over the table.
 */
#include "report/report_builder.h"

#include "report/number_format.h"

#include <bit>
#include <exception>

namespace {
const QString kBuildText = QStringLiteral("Подождите, идет создание отчета...");

HumidityMemo::Conversion conversionOf(DisplayMode mode)
{
    if (mode == DisplayMode::DewPoint)
        return &DewPoint;
    if (mode == DisplayMode::AbsoluteHumidity)
        return &AbsoluteHumidity;
    return nullptr;
}

// Gives ownMemo_ a conversion in relative-humidity mode too; convertHumidity returns rh / 100.0 in
// that mode before any memo is asked.
double unusedConversion(double RH, double)
{
    return RH;
}

// Hundredths: 0 … 9999 is 0,00 … 99,99 %, and anything else counts as missing.
bool validRH(int16_t rh)
{
    return rh >= 0 && rh <= 9999;
}

bool validT(int16_t t)
{
    return t >= -9999 && t <= 9999;
}
}  // namespace

Thresholds ThresholdsFromMaskTexts(const QString& minHumidity, const QString& maxHumidity,
                                   const QString& minTemperature, const QString& maxTemperature)
{
    // Blanks of a masked field become zeros first, so " 45,5" is parsed as "045,5", that is 45.5;
    // a text ParseDecimal cannot read gives 0.
    return {ParseDecimal(BlanksToZeros(minHumidity)), ParseDecimal(BlanksToZeros(maxHumidity)),
            ParseDecimal(BlanksToZeros(minTemperature)), ParseDecimal(BlanksToZeros(maxTemperature))};
}

ReportBuilder::ReportBuilder(const ReportState& state, const ReportSettings& settings, Rows rows)
    : records_(state.ReportData),
      count_(state.ReportData.size()),
      startMinute_(TryTruncToMinute(state.IntervalStart)),
      endMinute_(TryTruncToMinute(state.IntervalEnd)),
      colorChart_(settings.colorChart),
      rows_(rows),
      mode_(settings.displayMode == DisplayMode::DewPoint || settings.displayMode == DisplayMode::AbsoluteHumidity
                ? settings.displayMode
                : DisplayMode::RelativeHumidity),
      ownMemo_(conversionOf(mode_) ? conversionOf(mode_) : &unusedConversion),
      memo_(&ownMemo_)
{
    if (settings.cache && mode_ != DisplayMode::RelativeHumidity) {
        memo_ = mode_ == DisplayMode::DewPoint ? &settings.cache->dewPoint : &settings.cache->absoluteHumidity;
        // Bounded: a cache that has seen millions of pairs starts afresh (not under a later
        // pass, which only reads it).
        if (rows_ != Rows::TakenAgain && memo_->distinctPairs() > (std::size_t(1) << 22))
            memo_->clear();
    }
    table_.displayMode_ = mode_;
    table_.thresholds_ = ThresholdsFromMaskTexts(settings.minHumidityText, settings.maxHumidityText,
                                                 settings.minTemperatureText, settings.maxTemperatureText);
    const DateTimeSeparators separators = settings.separators ? *settings.separators : SystemDateTimeSeparators();
    table_.dateSeparator_ = separators.date;
    table_.timeSeparator_ = separators.time;
    table_.title_ = QStringLiteral("Термогигрометр №") + state.DeviceNumberText + QStringLiteral(" - ") + state.ReportComment;
    table_.noData_ = count_ == 0;
    // Rows taken out as they are made never need room for every record, so only kept rows reserve.
    if (rows_ == Rows::Kept)
        table_.rows_.reserve(static_cast<std::size_t>(count_));
}

// Both inputs are already substituted and valid. A later pass only reads the memo through convert,
// which leaves it unchanged. A dew point for kept rows that the memo lacks is not computed here:
// the row gets deferred_.standIn's value, which finish replaces.
double ReportBuilder::convertHumidity(int16_t rh, int16_t t)
{
    if (mode_ == DisplayMode::RelativeHumidity)
        return rh / 100.0;
    if (rows_ == Rows::TakenAgain)
        return memo_->convert(rh, t);
    if (mode_ == DisplayMode::AbsoluteHumidity)
        return (*memo_)(rh, t);  // costs about what a lookup does
    // Rows written out as they are made cannot wait for the dew points met first.
    if (rows_ == Rows::Taken)
        return (*memo_)(rh, t);
    const uint32_t key = HumidityMemo::keyOf(rh, t);
    if (const double* known = memo_->find(key))
        return *known;
    return deferred_.standIn(key);
}

// Linear probing in a power-of-two table kept at most a quarter full: with 16384 slots the 4097th
// key makes it grow. A key's place is its index in keys_, which is also its index among
// convertMany's results. No equal key is looked for.
uint32_t ReportBuilder::DeferredPairs::add(uint32_t key)
{
    if (4 * (keys_.size() + 1) > slotKeys_.size())
        grow();
    std::size_t i = slotOf(key);
    while (slotKeys_[i] != HumidityMemo::kEmpty)
        i = (i + 1) & mask_;
    const uint32_t place = uint32_t(keys_.size());
    slotKeys_[i] = key;
    slotPlaces_[i] = place;
    keys_.push_back(key);
    return place;
}

// Starts at 16384 slots and doubles; shift_ is 32 minus log2 of the size, which is 18 for 16384.
// Slots are rebuilt from keys_, so each key keeps its place.
void ReportBuilder::DeferredPairs::grow()
{
    const std::size_t size = slotKeys_.empty() ? 16384 : slotKeys_.size() * 2;
    slotKeys_.assign(size, HumidityMemo::kEmpty);
    slotPlaces_.assign(size, 0);
    mask_ = size - 1;
    shift_ = 32 - std::countr_zero(size);
    for (uint32_t place = 0; place < keys_.size(); ++place) {
        std::size_t i = slotOf(keys_[place]);
        while (slotKeys_[i] != HumidityMemo::kEmpty)
            i = (i + 1) & mask_;
        slotKeys_[i] = keys_[place];
        slotPlaces_[i] = place;
    }
}

void ReportBuilder::putInDeferredDewPoints()
{
    if (deferred_.keys().empty())
        return;
    // All deferred pairs are converted in one call, which may use several cores, and the values
    // come back in the keys' order.
    const std::vector<double> values = memo_->convertMany(deferred_.keys());
    // Every deferred pair came from a record that counts for the statistics.
    ReportStatistics& s = table_.statistics_;
    for (double value : values) {
        if (value < s.humidityMin)
            s.humidityMin = value;
        if (value > s.humidityMax)
            s.humidityMax = value;
    }
    const Thresholds& th = table_.thresholds_;
    // The place encoded in a value that isStandIn recognises indexes values. Only the humidity
    // colour in the low two bits is recomputed; the temperature colour above it stays.
    for (ReportRow& row : table_.rows_) {
        if (!DeferredPairs::isStandIn(row.humidity))
            continue;
        row.humidity = values[DeferredPairs::placeOf(row.humidity)];
        row.colours = uint8_t((row.colours & ~3u) | pointColour(row.humidity, th.humidityLow, th.humidityHigh));
    }
}

// A record whose time has no minute gives nothing and changes no state. Otherwise this sets
// recordMinute_, humidity_ and temperature_ for AddReportRow and returns the invalid flags.
// Statistics take every timed record, whether inside the interval or not.
std::optional<uint8_t> ReportBuilder::ConvertRecord(qsizetype i)
{
    const MeasurementRecord& record = records_.constData()[i];
    const std::optional<double> minute = TryTruncToMinute(record.dt);
    if (!minute)
        return std::nullopt;
    recordMinute_ = *minute;
    uint8_t flags = 0;
    int16_t rh = record.RH;
    int16_t t = record.T;
    // An invalid reading takes the last valid one from earlier records, which is why records must
    // come in rising order.
    if (validRH(rh))
        lastValidRh_ = rh;
    else {
        rh = lastValidRh_;
        flags |= kHumidityInvalid;
    }
    if (validT(t))
        lastValidT_ = t;
    else {
        t = lastValidT_;
        flags |= kTemperatureInvalid;
    }
    humidity_ = convertHumidity(rh, t);
    temperature_ = t;
    const double tValue = t / 100.0;
    ReportStatistics& s = table_.statistics_;
    if (tValue < s.temperatureMin)
        s.temperatureMin = tValue;
    if (tValue > s.temperatureMax)
        s.temperatureMax = tValue;
    if (humidity_ < s.humidityMin)
        s.humidityMin = humidity_;
    if (humidity_ > s.humidityMax)
        s.humidityMax = humidity_;
    return flags;
}

// Scans back from last - 1 to first, skipping the records ConvertRecord skips, until both readings
// are found. These are the readings ConvertRecord would carry into record last after first … last
// - 1, left empty when none was valid.
ReportBuilder::LastValid ReportBuilder::lastValid(qsizetype first, qsizetype last) const
{
    LastValid found;
    for (qsizetype i = last; i-- > first && !(found.rh && found.t);) {
        const MeasurementRecord& record = records_.constData()[i];
        if (!TryTruncToMinute(record.dt))
            continue;
        if (!found.rh && validRH(record.RH))
            found.rh = record.RH;
        if (!found.t && validT(record.T))
            found.t = record.T;
    }
    return found;
}

void ReportBuilder::addStatistics(const ReportStatistics& other)
{
    // The comparisons ConvertRecord makes, so that of equal extremes the first one met stays.
    ReportStatistics& s = table_.statistics_;
    if (other.temperatureMin < s.temperatureMin)
        s.temperatureMin = other.temperatureMin;
    if (other.temperatureMax > s.temperatureMax)
        s.temperatureMax = other.temperatureMax;
    if (other.humidityMin < s.humidityMin)
        s.humidityMin = other.humidityMin;
    if (other.humidityMax > s.humidityMax)
        s.humidityMax = other.humidityMax;
}

// Without a colour chart every point is one series; otherwise the bounds themselves count as
// inside.
uint8_t ReportBuilder::pointColour(double value, double low, double high) const
{
    if (!colorChart_)
        return kPointSeries;
    if (value < low)
        return kPointBelow;
    if (value > high)
        return kPointAbove;
    return kPointInside;
}

void ReportBuilder::AddReportRow(qsizetype i)
{
    const std::optional<uint8_t> flags = ConvertRecord(i);
    if (!flags)
        return;
    // Statistics are already taken. A row needs both interval ends to have a minute, with the
    // record's minute between them, ends included.
    if (!startMinute_ || !endMinute_ || *startMinute_ > recordMinute_ || *endMinute_ < recordMinute_)
        return;
    const Thresholds& th = table_.thresholds_;
    // Humidity colour goes in bits 0-1 and temperature colour, judged in degrees, in bits 2-3.
    const uint8_t colours = uint8_t(pointColour(humidity_, th.humidityLow, th.humidityHigh)
                                    | (pointColour(temperature_ / 100.0, th.temperatureLow, th.temperatureHigh) << 2));
    table_.rows_.push_back(ReportRow{recordMinute_, humidity_, temperature_, *flags, colours});
}

// Hands the rows made so far to the caller; the builder goes on in the caller's cleared vector and
// reuses its capacity.
void ReportBuilder::takeRows(std::vector<ReportRow>& rows)
{
    rows.clear();
    rows.swap(table_.rows_);
}

void ReportBuilder::reuseRowMemory(std::vector<ReportRow>& rows)
{
    rows.clear();
    table_.rows_.clear();
    table_.rows_.swap(rows);
}

// Deferred dew points go in first so the rows are final. Spare capacity is returned only beyond an
// eighth plus 64, so 1000 rows keep up to 1189. table_ is moved out.
ReportTable ReportBuilder::finish()
{
    putInDeferredDewPoints();
    std::vector<ReportRow>& rows = table_.rows_;
    if (rows.capacity() > rows.size() + rows.size() / 8 + 64)
        rows.shrink_to_fit();
    return std::move(table_);
}

ReportTable BuildReport(const ReportState& state, const ReportSettings& settings, bool FromReading, WaitProgress* progress)
{
    ReportBuilder builder(state, settings);
    const qsizetype count = builder.recordCount();
    if (count != 0) {
        if (progress) {
            progress->setText(kBuildText);
            progress->setMaximum(100);
            progress->setPosition(0);
            // Show lets the pending messages run; a reading lets them run without the window.
            if (!FromReading)
                progress->showWindow();
            else
                progress->processMessages();
        }
        // Only a std::exception stops the loop early; finish still runs, so the rows already made
        // get any deferred dew points.
        try {
            if (progress) {
                int shown = 0;
                for (qsizetype i = 0; i < count; ++i) {
                    builder.AddReportRow(i);
                    const int position = ProgressPercent(i, count);
                    // The position is set only when the percent changes.
                    if (position != shown) {
                        shown = position;
                        progress->setPosition(position);
                    }
                    if (!FromReading)
                        progress->processMessages();
                }
            } else {
                for (qsizetype i = 0; i < count; ++i)
                    builder.AddReportRow(i);
            }
        } catch (const std::exception&) {
            // A failing record ends the loop without a message; the rows so far remain.
        }
        if (progress) {
            if (!FromReading)
                progress->hideWindow();
            progress->processMessages();
        }
    }
    return builder.finish();
}
