// kelmora-cli prepare: prepares a report file as the report selection dialog does (sort,
// remove repeated readings, write back) and prints the proposed interval. A damaged file is
// never rewritten without its damage unless --force says so.
#include "cli/cli_meter.h"
#include "cli/cli_text.h"
#include "cli/command.h"
#include "logging/report_file_error.h"
#include "logging/report_state.h"
#include "publish/published_position.h"
#include "platform/date_time.h"
#include "report/report_preparation.h"

#include <QFile>

#include <algorithm>
#include <optional>

#include <sys/stat.h>

namespace {

constexpr const char* Usage = QT_TRANSLATE_NOOP("Cli", "prepare FILE [--force]   sort and clean a report file; prints its first and last minute. A "
                                                       "damaged file (a partial record at its end, impossible time stamps) is "
                                                       "left as it is (exit status 65) unless --force drops the damage");

// A damaged report that prepare left as it is (sysexits' EX_DATAERR).
constexpr int ExitDamagedReport = 65;

// What the damage is, in a sentence's words.
QString damageText(const ReportDamage& damage)
{
    QStringList what;
    if (damage.tailBytes != 0)
        what << Cli::tr("%1 bytes of a partial record at its end").arg(damage.tailBytes);
    if (damage.impossibleStamps != 0)
        what << Cli::tr("%1 records with impossible time stamps (no date in the years 1900 to 9999)").arg(damage.impossibleStamps);
    return what.join(QStringLiteral("; "));
}

int run(const QStringList& given)
{
    // "prepare -- FILE" for a file whose name starts with "-".
    bool force = false;
    bool optionsEnd = false;
    QStringList files;
    for (const QString& a : given) {
        if (!optionsEnd && a == QLatin1String("--"))
            optionsEnd = true;
        else if (!optionsEnd && a == QLatin1String("--force"))
            force = true;
        else if (!optionsEnd && a.startsWith(QLatin1String("--"))) {
            printErr(Cli::tr("kelmora-cli prepare: unknown option %1").arg(a) + QLatin1Char('\n') + UsageLine(Usage));
            return ExitUsage;
        } else
            files << a;
    }
    if (files.size() != 1) {
        printErr(Cli::tr("kelmora-cli prepare: one FILE is needed") + QLatin1Char('\n') + UsageLine(Usage));
        return ExitUsage;
    }
    const QString path = files.front();
    // Whatever is there counts, a dangling link too: the preparation then says what it is.
    struct stat there {};
    if (::lstat(QFile::encodeName(path).constData(), &there) != 0) {
        printErr(Cli::tr("kelmora-cli prepare: %1: no such file").arg(path));
        return ExitNoAnswer;
    }
    ReportState state;
    try {
        QStringList notes;
        DamagedReport damage;
        damage.agree = [force](const ReportDamage&) { return force; };
        PrepareReportFile(state, path, nullptr, &notes, KeepPublishedPosition(path), &damage);
        for (const QString& note : notes)
            printErr(Cli::tr("kelmora-cli prepare: %1").arg(note));
        if (damage.kept) {
            printErr(Cli::tr("kelmora-cli prepare: %1 is damaged: %2. It is left as it is; --force rewrites it without them")
                         .arg(path, damageText(damage.found)));
            return ExitDamagedReport;
        }
        if (damage.dropped)
            printErr(Cli::tr("kelmora-cli prepare: %1: dropped %2").arg(path, damageText(damage.found)));
        // The first and last record's minute (not the selection dialog's proposal, which starts
        // from a fixed date).
        std::optional<double> first, last;
        for (qsizetype i = 0; i < state.ReportData.size(); ++i)
            if (const std::optional<double> minute = TryTruncToMinute(state.ReportData[i].dt)) {
                first = first ? std::min(*first, *minute) : *minute;
                last = last ? std::max(*last, *minute) : *minute;
            }
        if (first)
            printOut(IsoMinuteText(*first) + QLatin1Char(' ') + IsoMinuteText(*last));
        else
            printErr(Cli::tr("kelmora-cli prepare: %1: the report holds no reading").arg(path));
    } catch (const ReportFileError& e) {
        printErr(Cli::tr("kelmora-cli prepare: %1").arg(e.text()));
        // A link or a FIFO where a report should be is the caller's mistake, not a failed step.
        return e.kind() == ReportFileError::Kind::NotRegularFile ? ExitUsage : ExitNoAnswer;
    }
    return 0;
}

const Command prepareCommand("prepare", Usage, run);

}  // namespace
