// Names the working report may take, and the save that nobody confirmed.
#include "logging/report_name.h"
#include "logging/working_report.h"
#include "platform/date_time.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// One row of the name table: the text exactly as typed, and whether ReportNameProblem should
// accept it.
struct NameCase {
    const char* name;
    bool usable;
};

class ReportNames : public ::testing::TestWithParam<NameCase> {};

// Creates or truncates the file. A failed open records a fatal failure but only returns from this
// helper, so the calling test keeps running.
void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// An unreadable or absent file yields the marker "<missing>" instead of empty bytes. A comparison
// with expected contents then fails visibly rather than matching an empty file.
QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}  // namespace

// Checks both directions: a usable name yields no problem, and an unusable one must come with a
// non-empty explanation.
TEST_P(ReportNames, UsableOrNot)
{
    const NameCase c = GetParam();
    const auto problem = ReportNameProblem(QString::fromUtf8(c.name));
    EXPECT_EQ(!problem.has_value(), c.usable) << c.name << ": " << problem.value_or("").toStdString();
    if (problem) {
        EXPECT_FALSE(problem->isEmpty());
    }
}

// The scratch name is refused in any letter case, with or without ".dat", but "temp.old" and
// "temporary" pass. The check runs on the trimmed text, so " temp" fails like "temp", while inner
// blanks ("a .b") are kept and allowed.
INSTANTIATE_TEST_SUITE_P(
    Table, ReportNames,
    ::testing::Values(NameCase{"Cellar", true}, NameCase{"Склад 2", true}, NameCase{"may.old", true},
                      NameCase{"temp_2026-03-01_23-59", true}, NameCase{"temporary", true},
                      NameCase{"", false}, NameCase{"   ", false}, NameCase{"../outside", false},
                      NameCase{"a/b", false}, NameCase{"a\\b", false}, NameCase{"a\tb", false},
                      NameCase{".", false}, NameCase{"..", false}, NameCase{".hidden", false},
                      NameCase{".dat", false}, NameCase{"temp", false}, NameCase{"TEMP", false},
                      NameCase{"temp.dat", false}, NameCase{"TEMP.DAT", false}, NameCase{"temp.old", true},
                      // The name that will be used is the one without the blanks around it.
                      NameCase{" temp", false}, NameCase{"temp ", false}, NameCase{"\ttemp.dat", false},
                      NameCase{" .hidden", false}, NameCase{"  .", false}, NameCase{"\t", false},
                      NameCase{" Cellar ", true}, NameCase{"a .b", true}));

// A name is used as it is checked: without the blanks around it.
TEST(SaveUnderTypedName, TheNameUsedIsTheTrimmedOne)
{
    QTemporaryDir pool;
    const auto path = [&](const char* f) { return QDir(pool.path()).filePath(f); };
    // Blanks and tabs are cut from both ends only; "  Cellar \t" becomes "Cellar".
    EXPECT_EQ(ReportNameToUse(QStringLiteral("  Cellar \t")), QStringLiteral("Cellar"));
    write(path("Cellar.dat"), "cellar-records");
    // " Cellar" trims to the existing Cellar.dat, so saving the scratch report there would replace
    // another report.
    EXPECT_TRUE(CheckSaveTarget(pool.path(), "temp", " Cellar").replacesReport);
    EXPECT_TRUE(CheckSaveTarget(pool.path(), "Cellar", "Cellar  ").sameFile);

    write(path("temp.dat"), "scratch-records");
    // The report is built over a pool that already holds temp.dat; saveUnder below moves those
    // scratch records.
    WorkingReport report(pool.path());
    EXPECT_TRUE(report.saveUnder(QStringLiteral(" Hall ")));
    EXPECT_EQ(report.name(), QStringLiteral("Hall"));
    EXPECT_EQ(read(path("Hall.dat")), "scratch-records");
    // The sorted listing proves temp.dat was moved rather than copied, and Cellar.dat was left as
    // it was.
    EXPECT_EQ(QDir(pool.path()).entryList(QDir::Files, QDir::Name), (QStringList{"Cellar.dat", "Hall.dat"}));
}

TEST(SaveUnderTypedName, MovesTheScratchReportOnlyWhereNothingIsReplaced)
{
    QTemporaryDir pool;
    const auto path = [&](const char* f) { return QDir(pool.path()).filePath(f); };
    write(path("temp.dat"), "scratch-records");
    write(path("Cellar.dat"), "cellar-records");

    const SaveTarget onto = CheckSaveTarget(pool.path(), "temp", "Cellar");
    EXPECT_FALSE(onto.problem);
    EXPECT_TRUE(onto.replacesReport);
    EXPECT_FALSE(onto.sameFile);
    // Both refusals must leave the files alone: one would overwrite Cellar.dat, and "../Cellar"
    // names a path outside the pool.
    EXPECT_FALSE(SaveUnderTypedName(pool.path(), "temp", "Cellar"));
    EXPECT_FALSE(SaveUnderTypedName(pool.path(), "temp", "../Cellar"));
    EXPECT_EQ(read(path("Cellar.dat")), "cellar-records");
    EXPECT_EQ(read(path("temp.dat")), "scratch-records");

    // A typed ".dat" counts as the file's own extension, so "Cellar.dat" is the current file.
    // "Cellar.old" names a different file.
    EXPECT_TRUE(CheckSaveTarget(pool.path(), "Cellar", "Cellar.dat").sameFile);
    EXPECT_FALSE(CheckSaveTarget(pool.path(), "Cellar", "Cellar.dat").replacesReport);
    EXPECT_FALSE(CheckSaveTarget(pool.path(), "Cellar", "Cellar.old").sameFile) << "another name, another file";

    // A free name moves temp.dat to Hall.dat, and no scratch file remains.
    EXPECT_TRUE(SaveUnderTypedName(pool.path(), "temp", "Hall"));
    EXPECT_EQ(read(path("Hall.dat")), "scratch-records");
    EXPECT_FALSE(QFile::exists(path("temp.dat")));
}

namespace {

// A pool with a scratch report of the first meter (and maybe a report of another name).
struct PoolWithScratch {
    // Declared before report so the directory exists when report is built from its path, because
    // members are initialised in declaration order.
    QTemporaryDir dir;
    WorkingReport report{dir.path()};

    QString path(const QString& file) const { return QDir(dir.path()).filePath(file); }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }

    // The readings of meter 1111, as the scratch report holds them.
    QByteArray oldReadings;

    // meterRead on a fresh report takes meter 1111 without any question. The two records fall at
    // 12:00 and 14:24 of 2026-03-01 (0.5 and 0.6 of a day). Their bytes in temp.dat are kept as
    // the reference.
    PoolWithScratch()
    {
        report.meterRead(1111, QString());
        const double day = DayCountOf(QDate(2026, 3, 1), 0);
        report.append(MeasurementRecord{day + 0.5, 4500, 2100});
        report.append(MeasurementRecord{day + 0.6, 4600, 2200});
        oldReadings = read(path("temp.dat"));
    }
};

}  // namespace

// A change of meter decides about the previous meter's readings before the new ones go
// anywhere; they are never thrown away without the user's "Нет".
TEST(WorkingReport, AChangeOfMeterKeepsTheOldReadingsOrAsks)
{
    // holdsOldReadings and otherReport may be empty, which skips that check. recovered means the
    // readings had to go to a name reported in keptUnder.
    struct Case {
        const char* what;
        const char* savedName;  // the report was saved under this name before (empty: scratch)
        const char* otherReport;  // a report of this name exists already
        const char* typed;
        WorkingReport::MeterChange change;
        const char* holdsOldReadings;  // the file that holds meter 1111's readings afterwards
        bool recovered;
    };
    // Only an empty typed name leaves the decision to the user. A free name takes the readings; an
    // occupied or invalid one forces a recovery file. A name saved earlier already holds them.
    const Case cases[] = {
        {"nothing typed: the user is asked", "", "", "", WorkingReport::MeterChange::AnswerNeeded, "temp.dat", false},
        {"a typed name takes them", "", "", "Hall", WorkingReport::MeterChange::NewReportStarted, "Hall.dat", false},
        {"a typed name of another report", "", "Hall", "Hall", WorkingReport::MeterChange::NewReportStarted, "", true},
        {"a typed text that names no file", "", "", "a/b", WorkingReport::MeterChange::NewReportStarted, "", true},
        {"a saved name keeps them where they are", "Hall", "", "Hall", WorkingReport::MeterChange::NewReportStarted,
         "Hall.dat", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh pool per case, so files left by one case cannot sway the next.
        PoolWithScratch pool;
        if (*c.otherReport)
            write(pool.path(QString::fromUtf8(c.otherReport) + ".dat"), "another-report");
        if (*c.savedName) {
            ASSERT_TRUE(pool.report.saveUnder(QString::fromUtf8(c.savedName)));
        }
        // A different meter number starts the change decision, with the window's typed text as the
        // candidate name.
        const WorkingReport::MeterChangeOutcome outcome = pool.report.meterRead(2222, QString::fromUtf8(c.typed));
        EXPECT_EQ(outcome.change, c.change);
        if (c.change == WorkingReport::MeterChange::AnswerNeeded) {
            EXPECT_EQ(pool.report.meter(), 1111) << "the old meter until the user answers";
        } else {
            EXPECT_EQ(pool.report.meter(), 2222);
            EXPECT_EQ(pool.report.name(), kScratchReportName) << "the new meter starts a scratch report";
            // Whenever the new meter took over, the old readings left temp.dat: they were moved,
            // recovered, or were never there.
            EXPECT_FALSE(QFile::exists(pool.path("temp.dat")));
        }
        if (*c.holdsOldReadings) {
            EXPECT_EQ(read(pool.path(QString::fromUtf8(c.holdsOldReadings))), pool.oldReadings);
        }
        // keptUnder is a file name relative to the pool, set only when the readings went to a
        // recovery file.
        EXPECT_EQ(!outcome.keptUnder.isEmpty(), c.recovered) << outcome.keptUnder.toStdString();
        if (c.recovered) {
            EXPECT_EQ(read(pool.path(outcome.keptUnder)), pool.oldReadings);
        }
        if (*c.otherReport) {
            EXPECT_EQ(read(pool.path(QString::fromUtf8(c.otherReport) + ".dat")), "another-report");
        }
    }

    // The answers to the question: "Нет" starts afresh, a closed box only takes the new meter.
    PoolWithScratch no;
    // The "Нет" answer discards the scratch readings; the pool is left without any file.
    no.report.startNewReport(2222);
    EXPECT_EQ(no.files(), QStringList());
    EXPECT_EQ(no.report.meter(), 2222);
    PoolWithScratch closed;
    // Closing the box switches the meter but keeps temp.dat unchanged. A further reading from 2222
    // is then no change at all.
    closed.report.takeMeter(2222);
    EXPECT_EQ(read(closed.path("temp.dat")), closed.oldReadings);
    EXPECT_EQ(closed.report.meterRead(2222, QString()).change, WorkingReport::MeterChange::SameMeter);
}

TEST(WorkingReport, ClosingAsksWheneverScratchReadingsWouldBeLost)
{
    {
        PoolWithScratch pool;
        // Scratch readings with nothing typed force the question, and asking must not touch the
        // file.
        EXPECT_TRUE(pool.report.mustAskBeforeClosing(QString())) << "whatever the window shows";
        EXPECT_EQ(read(pool.path("temp.dat")), pool.oldReadings);
    }
    {
        PoolWithScratch pool;
        // Without a scratch file, or with an empty one, nothing can be lost.
        QFile::remove(pool.path("temp.dat"));
        EXPECT_FALSE(pool.report.mustAskBeforeClosing(QString())) << "no reading yet";
        write(pool.path("temp.dat"), "");
        EXPECT_FALSE(pool.report.mustAskBeforeClosing(QString())) << "an empty scratch report";
    }
    {
        PoolWithScratch pool;
        // The check itself saves: with a free typed name it moves the readings to Hall.dat and
        // then needs no question.
        EXPECT_FALSE(pool.report.mustAskBeforeClosing(QStringLiteral("Hall"))) << "the typed name takes them";
        EXPECT_EQ(pool.files(), QStringList{QStringLiteral("Hall.dat")});
    }
    {
        PoolWithScratch pool;
        write(pool.path("Hall.dat"), "another-report");
        // An occupied name is never overwritten; both files keep their bytes and the user is
        // asked.
        EXPECT_TRUE(pool.report.mustAskBeforeClosing(QStringLiteral("Hall"))) << "never over another report";
        EXPECT_EQ(read(pool.path("Hall.dat")), "another-report");
        EXPECT_EQ(read(pool.path("temp.dat")), pool.oldReadings);
    }
    {
        PoolWithScratch pool;
        ASSERT_TRUE(pool.report.saveUnder(QStringLiteral("Hall")));
        EXPECT_FALSE(pool.report.mustAskBeforeClosing(QString())) << "saved already";
        EXPECT_EQ(pool.report.path(), pool.path("Hall.dat"));
        // An empty name returns to the scratch report, and temp.dat holds the readings again, so
        // closing asks once more.
        EXPECT_TRUE(pool.report.saveUnder(QString())) << "nothing typed: back to the scratch report";
        EXPECT_EQ(pool.report.name(), kScratchReportName);
        EXPECT_EQ(read(pool.path("temp.dat")), pool.oldReadings);
        EXPECT_TRUE(pool.report.mustAskBeforeClosing(QString()));
    }
}
