// Preparation of a chosen report file: load, find its first and last minute, sort by time,
// remove repeated readings, write it back. The selection dialog calls PrepareReportFile each
// time a report becomes selected and puts the interval into its pickers.
#pragma once

#include "logging/report_pool.h"
#include "logging/report_state.h"
#include "report/progress.h"

#include <QString>
#include <QStringList>

#include <functional>

// Sorts records L..R of ReportData in place by ascending dt: Hoare's quicksort with the middle
// record as pivot. It is not stable, and the order it gives equal time stamps decides which
// repeats the de-duplication keeps, so the partitioning is kept exactly as it is. A range that
// partitions too deep (orders that would make the quicksort quadratic) is finished by an
// n log n sort: the same bytes wherever the stamps differ, possibly another order of records
// with equal stamps; a stamp that is no number sorts after all others there.
void SortReportData(ReportState& state, qsizetype L, qsizetype R);
void SortReportData(MeasurementRecord* records, qsizetype L, qsizetype R);

// Removes repeated readings from the (sorted) records: a record in the same minute as the last
// record kept, with equal RH and T, is dropped. Returns the new count. The state's list is
// shortened to it; of a plain array only the first that many count from then on. A record
// whose time stamp is no valid date is never taken for a repeat.
qsizetype DedupReportData(ReportState& state);
qsizetype DedupReportData(MeasurementRecord* records, qsizetype n);

// The starting extremes of the scan: fixed dates, not the first record's minute.
double ScanStartEarliest();  // 2020-01-01 00:00
double ScanStartLatest();    // 2000-01-01 00:00

struct ReportExtremes {
    double earliest;
    double latest;
};

// Whether a stored time stamp can be a reading's: a date-time (rounded to the millisecond) in
// the years 1900 to 9999. NaN, the infinities and every other number are damage.
bool IsPossibleTimeStamp(double dt);

// What a rewrite of a report file would drop that is no reading: the bytes of a partial record
// at its end (its length is no whole number of records) and the records whose time stamp is
// no possible one.
struct ReportDamage {
    qint64 tailBytes = 0;
    qsizetype impossibleStamps = 0;
    bool any() const { return tailBytes != 0 || impossibleStamps != 0; }
};
// The damage of a file of fileBytes bytes whose whole records are these.
ReportDamage FindReportDamage(const MeasurementRecord* records, qsizetype count, qint64 fileBytes);

// The window's question before a damaged report is rewritten without its damage (Yes drops it).
QString DamageQuestion(const QString& reportFileName, const ReportDamage& damage);

// How a preparation treats a damaged file: `agree` is asked, once and before anything is
// rewritten, whether the damage found may be dropped; without it (or when it says no) the file
// stays as it is. found and dropped tell what came of it.
struct DamagedReport {
    std::function<bool(const ReportDamage&)> agree;
    ReportDamage found;    // what the file held (nothing for a missing file)
    bool dropped = false;  // the rewrite dropped it
    bool kept = false;     // the file was left as it is because of it
};

// Earliest and latest minute among records, starting from the fixed extremes. A record whose
// time stamp is no valid date (NaN, outside the years 1 to 9999) is left out.
ReportExtremes ScanReportExtremes(const MeasurementRecord* records, qsizetype count, WaitProgress* progress = nullptr);

// The whole preparation of the report file at filePath (a missing file leaves the records in
// memory to be prepared in their place). Sets DeviceNumberText (the file name less its last
// four characters), ReportData, and IntervalStart / IntervalEnd; returns the
// interval for the dialog's pickers. The wait window is driven through progress (may be null).
// Throws ReportFileError when loading or rewriting fails; the wait window is hidden by then.
// The report is locked against appends while it is loaded and while it is rewritten; records
// appended between the two are prepared with the others (see RewritePreparedReport). What the
// rewrite could not keep of the file (its owner) goes to notes.
// rewritten (may be empty) is told when the file is replaced (see RewritePreparedReport); the
// records as loaded are then kept apart while they are sorted.
// A rewrite never drops bytes unasked: a file with damage (see ReportDamage) is rewritten only
// when damaged->agree says so, without the damage (the records with impossible time stamps
// left out); otherwise it is left as it is and ReportData holds its records in file order. The
// extremes are those of the records either way. Damage that appears in the file between the
// question and the rewrite (records a logger appended meanwhile are prepared with the rest) is
// dropped only when the user agreed to drop damage, else the file is left as it is too.
ReportExtremes PrepareReportFile(ReportState& state, const QString& filePath, WaitProgress* progress = nullptr,
                                 QStringList* notes = nullptr, const ReportRewritten& rewritten = {},
                                 DamagedReport* damaged = nullptr);
