/*
 * Holds the report state and runs its builds: load and replace swap in a new state, setInterval
 * edits it, and build turns it into a table emitted through built(). Each build asks for fresh
 * settings and points them at the document's conversion cache. A build requested during another is
 * not nested: it sets a pending flag, and the running build loops once more when its own finishes.
 */
#include "report/report_document.h"

#include "logging/report_pool.h"

#include <utility>

ReportDocument::ReportDocument(std::function<ReportSettings()> settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings))
{
}

ReportDocument::~ReportDocument() = default;

void ReportDocument::replace(ReportState state)
{
    state_ = std::move(state);
}

void ReportDocument::load(const QString& filePath, const QString& deviceNumberText, const QString& comment,
                          double intervalStart, double intervalEnd)
{
    // Loading into a copy means a throw from LoadReport leaves state_ unchanged.
    ReportState next = state_;  // shares the records until the file replaces them
    LoadReport(filePath, next);
    next.DeviceNumberText = deviceNumberText;
    next.ReportComment = comment;
    next.IntervalStart = intervalStart;
    next.IntervalEnd = intervalEnd;
    state_ = std::move(next);
}

void ReportDocument::setInterval(double start, double end)
{
    state_.IntervalStart = start;
    state_.IntervalEnd = end;
}

void ReportDocument::build(bool fromReading)
{
    if (building_) {
        buildPending_ = true;
        // The flag starts true and is ANDed, so one non-reading request among several makes the
        // pending build a non-reading one.
        pendingFromReading_ = pendingFromReading_ && fromReading;
        return;
    }
    building_ = true;
    // The guard clears building_ even when a build throws, so later builds are not blocked
    // forever.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{building_};

    for (;;) {
        ReportSettings settings = settings_();
        settings.cache = &conversions_;
        auto table = std::make_shared<const ReportTable>(::BuildReport(state_, settings, fromReading, fromReading ? nullptr : progress_));
        emit built(table);
        if (!buildPending_)
            break;
        buildPending_ = false;
        fromReading = pendingFromReading_;
        // Reset to true so the next round of requests starts its AND afresh.
        pendingFromReading_ = true;
    }
}
