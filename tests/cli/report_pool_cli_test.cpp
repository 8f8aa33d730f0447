// kelmora-cli on what others may put into a shared pool: links and other entries that are no
// regular file where a report should be (log, prepare, report), damaged report files that
// prepare must not clean unasked, and report names that are only acceptable once trimmed.
#include "support/file_bytes.h"
#include "support/meter_sim_process.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray recordBytes(double dt, int16_t rh, int16_t t)
{
    QByteArray b(12, '\0');
    std::memcpy(b.data(), &dt, 8);
    std::memcpy(b.data() + 8, &rh, 2);
    std::memcpy(b.data() + 10, &t, 2);
    return b;
}

// 2024-03-05 10:00 and on, a minute apart, each reading with its own humidity.
QByteArray readings(int count)
{
    QByteArray bytes;
    for (int i = count - 1; i >= 0; --i)  // out of order, so that a preparation has work to do
        bytes += recordBytes(45356.0 + 10.0 / 24 + i / 1440.0, int16_t(4000 + i), 2000);
    return bytes;
}

enum class Entry { LinkToAFileOutside, DanglingLink, LinkToADirectory, Directory, Fifo };

struct EntryCase {
    const char* name;
    Entry entry;
    const char* says;
};

// A pool and a directory outside it that holds another account's file.
class SharedPool : public ::testing::TestWithParam<EntryCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(pool()));
        ASSERT_TRUE(QDir().mkpath(outside()));
        WriteFileBytes(theirs(), kTheirs);
    }

    QString pool() const { return dir.filePath(QStringLiteral("POOL")); }
    QString outside() const { return dir.filePath(QStringLiteral("outside")); }
    QString theirs() const { return QDir(outside()).filePath(QStringLiteral("theirs.txt")); }
    QString missingTarget() const { return QDir(outside()).filePath(QStringLiteral("nothing.dat")); }
    QString report() const { return QDir(pool()).filePath(QStringLiteral("hall.dat")); }

    void makeEntry(Entry entry) const
    {
        const QByteArray at = QFile::encodeName(report());
        switch (entry) {
        case Entry::LinkToAFileOutside:
            ASSERT_EQ(::symlink(QFile::encodeName(theirs()).constData(), at.constData()), 0);
            break;
        case Entry::DanglingLink:
            ASSERT_EQ(::symlink(QFile::encodeName(missingTarget()).constData(), at.constData()), 0);
            break;
        case Entry::LinkToADirectory:
            ASSERT_EQ(::symlink(QFile::encodeName(outside()).constData(), at.constData()), 0);
            break;
        case Entry::Directory:
            ASSERT_TRUE(QDir().mkdir(report()));
            break;
        case Entry::Fifo:
            ASSERT_EQ(::mkfifo(at.constData(), 0600), 0);
            break;
        }
    }

    // Nothing outside the pool was written, created or cut.
    void expectOutsideUntouched(const char* what) const
    {
        EXPECT_EQ(FileBytes(theirs()), kTheirs) << what;
        EXPECT_FALSE(QFileInfo::exists(missingTarget())) << what;
        EXPECT_EQ(QDir(outside()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"theirs.txt"})
            << what;
    }

    QTemporaryDir dir;
    // 40 bytes of text that a rewrite would take for three records and a partial one.
    const QByteArray kTheirs = "forty bytes of another account's file.\r\n";
};

// log refuses the report before its first reading (no meter is needed to be told), prepare,
// report, chart and analyse refuse to read or rewrite it; the exit status says it was the
// caller's report.
TEST_P(SharedPool, AReportThatIsNoRegularFileIsRefusedByEveryCommand)
{
    const EntryCase c = GetParam();
    ASSERT_EQ(kTheirs.size(), 40);
    makeEntry(c.entry);
    struct Run {
        const char* what;
        QStringList args;
        int status;
    };
    const std::vector<Run> runs = {
        {"log", {"log", "COM1", "--interval", "5", "--report", "hall", "--pool", pool()}, 64},
        {"prepare", {"prepare", report()}, 64},
        {"prepare --force", {"prepare", "--force", report()}, 64},
        {"report", {"report", report(), "--format", "csv", "--out", dir.filePath("hall.csv")}, 64},
        {"chart", {"chart", report(), "--format", "pdf", "--out", dir.filePath("hall.pdf")}, 64},
        {"analyse", {"analyse", report(), "--format", "json", "--out", dir.filePath("hall.json")}, 64},
    };
    for (const Run& run : runs) {
        const ProcessResult r = runProcess(QStringLiteral(KELMORA_CLI), run.args, 20000);
        EXPECT_EQ(r.exitCode, run.status) << c.name << ", " << run.what << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << c.name << ", " << run.what << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        expectOutsideUntouched(run.what);
    }
    // The commands that only read do not read through a link either, and write nothing.
    for (const char* out : {"hall.csv", "hall.pdf", "hall.json"})
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(out))) << c.name << ": " << out;
}

INSTANTIATE_TEST_SUITE_P(
    Entries, SharedPool,
    ::testing::Values(EntryCase{"LinkToAFileOutside", Entry::LinkToAFileOutside, "is a symbolic link"},
                      EntryCase{"DanglingLink", Entry::DanglingLink, "is a symbolic link"},
                      EntryCase{"LinkToADirectory", Entry::LinkToADirectory, "is a symbolic link"},
                      EntryCase{"Directory", Entry::Directory, "is not a regular file"},
                      EntryCase{"Fifo", Entry::Fifo, "is not a regular file"}),
    [](const auto& info) { return std::string(info.param.name); });

// A link put in the report's place while log runs: the reading taken then is not stored (status
// 4, said with the reason), nothing is written through the link, and the run goes on.
TEST(SharedPoolLog, ALinkThatAppearsDuringTheRunIsNotWrittenThrough)
{
    MeterSimProcess sim({"--rh", "4525", "--t", "-525"});
    QTemporaryDir dir;
    const QString pool = dir.filePath("POOL");
    ASSERT_TRUE(QDir().mkpath(pool));
    const QString theirs = dir.filePath("theirs.txt");
    WriteFileBytes(theirs, "another account's file");
    QProcess log;
    log.start(QStringLiteral(KELMORA_CLI), {"log", sim.devicePath(), "--interval", "3", "--count", "2", "--report", "hall", "--pool", pool});
    QByteArray out;
    while (!out.contains("read ") && log.waitForReadyRead(20000))
        out += log.readAllStandardOutput();
    ASSERT_TRUE(out.contains("read ")) << log.readAllStandardError().toStdString();
    const QString report = QDir(pool).filePath("hall.dat");
    ASSERT_EQ(QFileInfo(report).size(), 12);
    ASSERT_TRUE(QFile::remove(report));
    ASSERT_EQ(::symlink(QFile::encodeName(theirs).constData(), QFile::encodeName(report).constData()), 0);
    ASSERT_TRUE(log.waitForFinished(30000));
    const QString err = QString::fromUtf8(log.readAllStandardError());
    EXPECT_EQ(log.exitCode(), 4) << err.toStdString();
    EXPECT_TRUE(err.contains("could not be written")) << err.toStdString();
    EXPECT_TRUE(err.contains("is a symbolic link")) << err.toStdString();
    EXPECT_TRUE(err.endsWith("stored 1 of 2 readings\n")) << err.toStdString();
    EXPECT_EQ(FileBytes(theirs), "another account's file");
}

// Names are checked as they will be used: without the blanks around them. " temp" would log
// into the window's scratch report and " .hidden" into a file no report list shows.
TEST(SharedPoolLog, ANameIsCheckedWithoutItsBlanks)
{
    QTemporaryDir dir;
    const QString pool = dir.filePath("POOL");
    struct Case {
        const char* name;
        const char* says;
    };
    for (const Case c : {Case{" temp", "belongs to the window's scratch report"}, Case{"temp ", "belongs to the window's scratch report"},
                         Case{" Temp.dat", "belongs to the window's scratch report"}, Case{" .hidden", "cannot start with a dot"},
                         Case{"\t.x", "cannot start with a dot"}, Case{"   ", "needs a name that is not empty"}}) {
        const ProcessResult r = runProcess(QStringLiteral(KELMORA_CLI),
                                           {"log", "COM1", "--interval", "5", "--report", QString::fromLatin1(c.name), "--pool", pool});
        EXPECT_EQ(r.exitCode, 64) << '"' << c.name << "\": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << '"' << c.name << "\": " << r.err.toStdString();
    }
    EXPECT_TRUE(QDir(pool).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());

    // A name with blanks around it that is acceptable once trimmed logs under the trimmed name.
    MeterSimProcess sim;
    const ProcessResult r = runProcess(QStringLiteral(KELMORA_CLI),
                                       {"log", sim.devicePath(), "--interval", "0", "--report", "  Cellar ", "--pool", pool});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QDir(pool).entryList(QDir::Files | QDir::Hidden), (QStringList{"Cellar.dat", "Cellar.meter"}));
    EXPECT_EQ(QFileInfo(QDir(pool).filePath("Cellar.dat")).size(), 12);
}

// prepare never drops bytes unasked: a damaged report is left as it is with status 65 and what
// is wrong with it; --force rewrites it without the damage and says what went. A clean report
// says nothing of the kind.
struct DamagedCase {
    const char* name;
    QByteArray bytes;
    const char* says;  // the damage, as both runs name it; empty: none
};

class DamagedReport : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedReport, IsLeftAsItIsUnlessForced)
{
    const DamagedCase& c = GetParam();
    QTemporaryDir dir;
    const QString file = dir.filePath("hall.dat");
    WriteFileBytes(file, c.bytes);
    const bool damaged = *c.says != '\0';

    const ProcessResult refused = runProcess(QStringLiteral(KELMORA_CLI), {"prepare", file});
    if (damaged) {
        EXPECT_EQ(refused.exitCode, 65) << c.name << ": " << refused.err.toStdString();
        EXPECT_TRUE(refused.err.contains("is damaged")) << refused.err.toStdString();
        EXPECT_TRUE(refused.err.contains(QLatin1String(c.says))) << refused.err.toStdString();
        EXPECT_TRUE(refused.err.contains("--force")) << refused.err.toStdString();
        EXPECT_TRUE(refused.out.isEmpty()) << refused.out.toStdString();
        EXPECT_EQ(FileBytes(file), c.bytes) << c.name << ": untouched";
    } else {
        EXPECT_EQ(refused.exitCode, 0) << c.name << ": " << refused.err.toStdString();
        EXPECT_FALSE(refused.err.contains("damaged")) << refused.err.toStdString();
    }

    WriteFileBytes(file, c.bytes);
    const ProcessResult forced = runProcess(QStringLiteral(KELMORA_CLI), {"prepare", "--force", file});
    EXPECT_EQ(forced.exitCode, 0) << c.name << ": " << forced.err.toStdString();
    EXPECT_EQ(forced.err.contains("dropped"), damaged) << forced.err.toStdString();
    EXPECT_TRUE(forced.err.contains(QLatin1String(c.says))) << forced.err.toStdString();
    EXPECT_EQ(forced.out, "2024-03-05 10:00 2024-03-05 10:02\n") << c.name;
    EXPECT_EQ(FileBytes(file), readings(3).right(12) + readings(3).mid(12, 12) + readings(3).left(12)) << c.name << ": sorted, damage gone";
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedReport,
    ::testing::Values(DamagedCase{"Clean", readings(3), ""},
                      DamagedCase{"OneByteTail", readings(3) + "Z", "1 bytes of a partial record at its end"},
                      DamagedCase{"ElevenByteTail", readings(3) + QByteArray(11, 'Z'), "11 bytes of a partial record at its end"},
                      DamagedCase{"NaNStamp", readings(3) + recordBytes(std::nan(""), 1, 1), "1 records with impossible time stamps"},
                      DamagedCase{"InfiniteStamps", recordBytes(INFINITY, 1, 1) + readings(3) + recordBytes(-INFINITY, 1, 1),
                                  "2 records with impossible time stamps"},
                      DamagedCase{"Before1900", readings(3) + recordBytes(1.5, 1, 1), "1 records with impossible time stamps"},
                      DamagedCase{"AfterTheYear9999", readings(3) + recordBytes(2958466.0, 1, 1), "1 records with impossible time stamps"},
                      DamagedCase{"Text", readings(3) + "forty bytes of another account's file.\r\n",
                                  "4 bytes of a partial record at its end; 3 records with impossible time stamps"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrepareOptions, AnUnknownOptionIsWrongUsage)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("hall.dat");
    WriteFileBytes(file, readings(3));
    for (const QStringList& args : {QStringList{"prepare", "--forse", file}, QStringList{"prepare", "--force"},
                                    QStringList{"prepare", file, file}}) {
        const ProcessResult r = runProcess(QStringLiteral(KELMORA_CLI), args);
        EXPECT_EQ(r.exitCode, 64) << args.join(' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("usage:")) << r.err.toStdString();
    }
    EXPECT_EQ(FileBytes(file), readings(3));
    // "--force" after "--" is a file's name.
    const ProcessResult r = runProcess(QStringLiteral(KELMORA_CLI), {"prepare", "--", "--force"});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("--force: no such file")) << r.err.toStdString();
}

}  // namespace
