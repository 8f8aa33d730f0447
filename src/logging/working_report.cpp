/*
 * Applies the rules for moving the working report to a typed name, and tracks which meter its
 * readings come from. CheckSaveTarget weighs a typed name against the pool. SaveUnderTypedName
 * moves the file only when that check passes and no other report would be replaced. A
 * WorkingReport holds the pool directory, the report name and the meter serial. meterRead,
 * saveUnder, reset and startNewReport change the name and the serial, while keepScratchUnder and
 * mustAskBeforeClosing go through SaveUnderTypedName without changing either.
 */
#include "logging/working_report.h"

#include "logging/report_name.h"
#include "logging/report_pool.h"
#include "logging/scratch_recovery.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

SaveTarget CheckSaveTarget(const QString& poolDir, const QString& currentName, const QString& typedName)
{
    SaveTarget target;
    target.problem = ReportNameProblem(typedName);
    if (target.problem)
        return target;
    // The file is found by the trimmed name, while ReportNameProblem sees the text exactly as
    // typed.
    const QString typed = WorkingReportPath(poolDir, ReportNameToUse(typedName));
    target.sameFile = SameReportFile(WorkingReportPath(poolDir, currentName), typed);
    target.replacesReport = !target.sameFile && QFileInfo::exists(typed);
    return target;
}

bool SaveUnderTypedName(const QString& poolDir, const QString& currentName, const QString& typedName)
{
    const SaveTarget target = CheckSaveTarget(poolDir, currentName, typedName);
    // A same-file target passes here, and SaveReportUnderName then leaves the file where it is.
    if (target.problem || target.replacesReport)
        return false;
    return SaveReportUnderName(poolDir, currentName, ReportNameToUse(typedName));
}

void WorkingReport::reset()
{
    name_ = kScratchReportName;
    meter_ = 0;
}

void WorkingReport::append(const MeasurementRecord& record) const
{
    AppendRecord(poolDir_, name_, record);
}

bool WorkingReport::saveUnder(const QString& typedName)
{
    const QString oldName = name_;
    const QString name = ReportNameToUse(typedName);
    // name_ takes the new name before the move, whatever SaveReportUnderName then returns.
    name_ = name.isEmpty() ? kScratchReportName : name;
    return SaveReportUnderName(poolDir_, oldName, name_);
}

bool WorkingReport::keepScratchUnder(const QString& typedName)
{
    return SaveUnderTypedName(poolDir_, name_, typedName);
}

WorkingReport::MeterChangeOutcome WorkingReport::meterRead(std::int32_t serial, const QString& typedName)
{
    MeterChangeOutcome outcome;
    // The first serial seen is taken on, so the first reading always returns SameMeter.
    if (meter_ == 0)
        meter_ = serial;
    if (meter_ == serial)
        return outcome;
    if (typedName.isEmpty()) {
        outcome.change = MeterChange::AnswerNeeded;
        return outcome;
    }
    // The old meter's readings are never thrown away: a scratch report the typed name cannot
    // take (not a usable name, or another report has it) is kept under a recovery name.
    if (name_ == kScratchReportName && !keepScratchUnder(typedName))
        outcome.keptUnder = KeepOrDiscardScratchReport(poolDir_);
    startNewReport(serial);
    outcome.change = MeterChange::NewReportStarted;
    return outcome;
}

void WorkingReport::startNewReport(std::int32_t serial)
{
    name_ = kScratchReportName;
    DiscardWorkingReport(poolDir_);
    meter_ = serial;
}

bool WorkingReport::holdsUnsavedReadings() const
{
    // Looked at without following a link: a link in the scratch report's place holds no readings.
    struct stat scratch {};
    // A file shorter than one record holds only a partial tail, so it counts as holding no
    // readings.
    return name_ == kScratchReportName && ::lstat(QFile::encodeName(path()).constData(), &scratch) == 0
           && S_ISREG(scratch.st_mode) && scratch.st_size >= kRecordSize;
}

bool WorkingReport::mustAskBeforeClosing(const QString& typedName)
{
    if (!holdsUnsavedReadings())
        return false;
    return typedName.isEmpty() || !keepScratchUnder(typedName);
}
