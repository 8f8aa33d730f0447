// The meter whose readings a report holds, kept beside it in <name>.meter (its serial number as
// four hexadecimal digits). Records carry no meter number, so a reading of another meter must
// never go into a report: the first reading of a new or empty report fixes its meter, and a
// logger that meets another meter (swapped for calibration, a port mapped anew) either stops or
// starts a report of the new meter's own.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// <pool>/<the report's file name with ".meter" for ".dat">
QString ReportMeterPath(const QString& poolDir, const QString& repName);

// The meter the report holds readings of: nothing when no meter is recorded beside it, or when
// the report has no reading yet (missing or empty), whatever a file left beside it says. A
// companion that is a link, no regular file or not a meter number is no record of a meter.
std::optional<uint16_t> ReportMeter(const QString& poolDir, const QString& repName);

// Records the report's meter (through a file beside it renamed over the companion, never
// through a link). Throws ReportFileError.
void SetReportMeter(const QString& poolDir, const QString& repName, uint16_t serial);

// The report the readings of `serial` go to when they are meant for `repName`: repName itself
// when it holds that meter's readings or none yet, else "<repName>_<SERIAL>", then
// "<repName>_<SERIAL>_2", "_3" …, the first of them that holds that meter's readings or none.
QString ReportForMeter(const QString& poolDir, const QString& repName, uint16_t serial);
