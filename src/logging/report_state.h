// The report held in memory: the records of the report loaded last, the interval and the two
// variable parts of the report title. The window's one lives in its ReportDocument, which alone
// changes it (load, replace, setInterval) and lends it out to read; a command of kelmora-cli
// that reads a report holds one of its own for as long as it runs.
#pragma once

#include "logging/measurement_record.h"

#include <QList>
#include <QString>

#include <span>

struct ReportState {
    // Records of the file loaded last. Implicitly shared: a build that lets window messages run
    // keeps its own snapshot, so a reading that reloads the report meanwhile cannot pull the
    // records from under it.
    // Every record in it is in use: de-duplication shortens the list.
    QList<MeasurementRecord> ReportData;
    // First and last minute of the report, both included, as day counts.
    double IntervalStart = 0;
    double IntervalEnd = 0;
    QString DeviceNumberText;
    QString ReportComment;

    std::span<const MeasurementRecord> records() const
    {
        return {ReportData.constData(), static_cast<size_t>(ReportData.size())};
    }
};
