// The report pool on disk: record layout, loading whole records only, appends on record
// boundaries, the rewrite that never leaves a half-written report, naming, listing, deleting.
#include "logging/report_file_error.h"
#include "logging/report_pool.h"
#include "support/file_bytes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class ReportPool : public ::testing::Test {
protected:
    QString path(const QString& name) const { return QDir(pool.path()).filePath(name); }

    void writeBytes(const QString& name, const QByteArray& bytes) const
    {
        WriteFileBytes(path(name), bytes);
    }

    QByteArray bytes(const QString& name) const { return FileBytes(path(name)); }

    static QByteArray recordBytes(double dt, int16_t rh, int16_t t)
    {
        MeasurementRecord r{dt, rh, t};
        return QByteArray(reinterpret_cast<const char*>(&r), 12);
    }

    QTemporaryDir pool;
};

TEST_F(ReportPool, RecordIsTwelveLittleEndianBytes)
{
    const QByteArray b = recordBytes(1.75, 4525, -525);
    ASSERT_EQ(b.size(), 12);
    EXPECT_EQ(b.mid(0, 8), QByteArray::fromHex("000000000000fc3f"));
    EXPECT_EQ(b.mid(8, 2), QByteArray::fromHex("ad11"));  // 4525
    EXPECT_EQ(b.mid(10, 2), QByteArray::fromHex("f3fd"));  // -525
}

TEST_F(ReportPool, LoadTakesWholeRecordsOnly)
{
    struct Case {
        int length;
        qsizetype records;
    };
    for (const Case c : {Case{0, 0}, Case{11, 0}, Case{12, 1}, Case{13, 1}, Case{25, 2}, Case{36, 3}}) {
        QByteArray data;
        for (int i = 0; i < 4; ++i)
            data += recordBytes(45000 + i, int16_t(1000 + i), int16_t(-i));
        writeBytes(QStringLiteral("r.dat"), data.left(c.length));
        ReportState state;
        EXPECT_TRUE(LoadReport(path(QStringLiteral("r.dat")), state));
        EXPECT_EQ(state.ReportData.size(), c.records) << c.length << " bytes";
        EXPECT_EQ(state.ReportData.size(), c.records);
        for (qsizetype i = 0; i < state.ReportData.size(); ++i) {
            EXPECT_EQ(double(state.ReportData[i].dt), 45000 + i);  // a copy: the records are packed
            EXPECT_EQ(state.ReportData[i].RH, 1000 + i);
            EXPECT_EQ(state.ReportData[i].T, -i);
        }
    }
}

// A report of tens of megabytes is read in parts at once: every record lands in its place,
// the last part's partial record left out as with a small file.
TEST_F(ReportPool, ALargeReportIsLoadedWholeAndInOrder)
{
    constexpr qsizetype kRecords = 4'500'001;  // 54 MB
    const auto rhOf = [](qsizetype i) { return int16_t(i % 30011); };
    const auto tOf = [](qsizetype i) { return int16_t((i * 7) % 20011 - 10000); };
    {
        QByteArray data(kRecords * 12 + 7, Qt::Uninitialized);
        for (qsizetype i = 0; i < kRecords; ++i) {
            const MeasurementRecord r{45000 + double(i) / 1440, rhOf(i), tOf(i)};
            std::memcpy(data.data() + i * 12, &r, 12);
        }
        std::memset(data.data() + kRecords * 12, 0x5A, 7);
        writeBytes(QStringLiteral("year.dat"), data);
    }
    ReportState state;
    ASSERT_TRUE(LoadReport(path(QStringLiteral("year.dat")), state));
    ASSERT_EQ(state.ReportData.size(), kRecords);
    qsizetype wrong = 0;
    qsizetype firstWrong = -1;
    for (qsizetype i = 0; i < kRecords; ++i) {
        const MeasurementRecord& r = state.ReportData.at(i);
        if (double(r.dt) != 45000 + double(i) / 1440 || r.RH != rhOf(i) || r.T != tOf(i)) {
            ++wrong;
            if (firstWrong < 0)
                firstWrong = i;
        }
    }
    EXPECT_EQ(wrong, 0) << "the first at record " << firstWrong;
}

TEST_F(ReportPool, MissingFileIsSkippedByLoadAndRewrite)
{
    ReportState state;
    state.ReportData = {MeasurementRecord{1, 2, 3}};
    EXPECT_FALSE(LoadReport(path(QStringLiteral("none.dat")), state));
    EXPECT_EQ(state.ReportData.size(), 1);
    EXPECT_EQ(state.ReportData.size(), 1);
    EXPECT_FALSE(RewriteReport(path(QStringLiteral("none.dat")), state));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("none.dat"))));
    // A file where the pool should be: no report there either.
    writeBytes(QStringLiteral("POOL"), "a file");
    EXPECT_FALSE(LoadReport(path(QStringLiteral("POOL/r.dat")), state));
    EXPECT_FALSE(RewriteReport(path(QStringLiteral("POOL/r.dat")), state));
    EXPECT_EQ(state.ReportData.size(), 1);
}

TEST_F(ReportPool, RewriteWritesExactlyTheRecordsThroughARename)
{
    writeBytes(QStringLiteral("r.dat"), recordBytes(1, 2, 3) + "X");  // 13 bytes
    ReportState state;
    ASSERT_TRUE(LoadReport(path(QStringLiteral("r.dat")), state));
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path(QStringLiteral("r.dat"))).constData(), &before), 0);
    ASSERT_TRUE(RewriteReport(path(QStringLiteral("r.dat")), state));
    EXPECT_EQ(bytes(QStringLiteral("r.dat")), recordBytes(1, 2, 3));
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(path(QStringLiteral("r.dat"))).constData(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino) << "a new file renamed over the report, not the report truncated";
    EXPECT_EQ(QDir(pool.path()).entryList(QDir::Files), QStringList{QStringLiteral("r.dat")}) << "no temporary left";

    // Fewer records (after de-duplication) than the file holds: the file is exactly those.
    state.ReportData = {MeasurementRecord{5, 6, 7}, MeasurementRecord{8, 9, 10}};
    ASSERT_TRUE(RewriteReport(path(QStringLiteral("r.dat")), state));
    EXPECT_EQ(bytes(QStringLiteral("r.dat")), recordBytes(5, 6, 7) + recordBytes(8, 9, 10));
}

// A rewrite killed midway (kill -9) leaves its temporary file; the next rewrite of that report
// removes it, and leaves another report's alone. Temporary names stay short, so a report of
// the longest name a report may have is rewritten too.
TEST_F(ReportPool, ARewriteRemovesWhatAKilledOneLeftAndNeedsNoLongTemporaryName)
{
    const QString longName = QString(250, QLatin1Char('r')) + QStringLiteral(".dat");
    for (const QString& name : {QStringLiteral("r.dat"), longName, QStringLiteral("other.dat")})
        writeBytes(name, recordBytes(1, 2, 3));
    const auto leftoverOf = [&](const QString& name) {
        QByteArray pattern = TemporaryPatternBeside(path(name));
        pattern.replace(pattern.size() - 6, 6, "a1B2c3");
        writeBytes(QFileInfo(QFile::decodeName(pattern)).fileName(), "half a rewrite");
        return QFileInfo(QFile::decodeName(pattern)).fileName();
    };
    const QString mine = leftoverOf(QStringLiteral("r.dat"));
    const QString others = leftoverOf(QStringLiteral("other.dat"));
    EXPECT_LT(mine.size(), 30);
    ReportState state;
    for (const QString& name : {QStringLiteral("r.dat"), longName}) {
        ASSERT_TRUE(LoadReport(path(name), state));
        ASSERT_TRUE(RewriteReport(path(name), state)) << name.size();
        EXPECT_EQ(bytes(name), recordBytes(1, 2, 3));
    }
    const QStringList left = QDir(pool.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_FALSE(left.contains(mine));
    EXPECT_TRUE(left.contains(others)) << "another report's leftover waits for that report's rewrite";
    EXPECT_EQ(left.size(), 4);
}

TEST_F(ReportPool, FailedRewriteLeavesTheReportWhole)
{
    const QByteArray original = recordBytes(1, 2, 3) + recordBytes(4, 5, 6);
    writeBytes(QStringLiteral("r.dat"), original);
    ReportState state;
    state.ReportData = {MeasurementRecord{9, 9, 9}, MeasurementRecord{8, 8, 8}, MeasurementRecord{7, 7, 7}};
    // The disk "fills up" after 20 bytes: the write of 36 fails half way.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 20;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(RewriteReport(path(QStringLiteral("r.dat")), state), ReportFileError);
    // An append that does not fit is an error too, never a silent loss.
    writeBytes(QStringLiteral("a.dat"), recordBytes(1, 1, 1));
    EXPECT_THROW(AppendRecord(pool.path(), QStringLiteral("a"), MeasurementRecord{2, 2, 2}), ReportFileError);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(bytes(QStringLiteral("r.dat")), original);
    EXPECT_EQ(QDir(pool.path()).entryList(QDir::Files), (QStringList{QStringLiteral("a.dat"), QStringLiteral("r.dat")}))
        << "no temporary left";
}

TEST_F(ReportPool, LoadFailuresRaiseTheOpenError)
{
    // A directory where the report should be: refused as no regular file, the text names it.
    QDir(pool.path()).mkdir(QStringLiteral("d.dat"));
    ReportState state;
    try {
        LoadReport(path(QStringLiteral("d.dat")), state);
        FAIL() << "no error";
    } catch (const ReportFileError& e) {
        EXPECT_EQ(e.kind(), ReportFileError::Kind::NotRegularFile);
        EXPECT_TRUE(e.text().contains(QStringLiteral("is not a regular file"))) << e.what();
        EXPECT_TRUE(e.text().contains(QStringLiteral("d.dat"))) << e.what();
    }
    // A file that is there but may not be read: the open's error with the system's reason.
    if (geteuid() != 0) {
        writeBytes(QStringLiteral("secret.dat"), recordBytes(1, 2, 3));
        QFile::setPermissions(path(QStringLiteral("secret.dat")), QFileDevice::WriteOwner);
        try {
            LoadReport(path(QStringLiteral("secret.dat")), state);
            FAIL() << "no error";
        } catch (const ReportFileError& e) {
            EXPECT_EQ(e.kind(), ReportFileError::Kind::Failed);
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("Cannot open file \""))) << e.what();
            EXPECT_TRUE(e.text().contains(QStringLiteral("Permission denied"))) << e.what();
        }
    }
    // A read-only report loads: loading opens it for reading only.
    writeBytes(QStringLiteral("ro.dat"), recordBytes(1, 2, 3));
    QFile::setPermissions(path(QStringLiteral("ro.dat")), QFileDevice::ReadOwner);
    ASSERT_TRUE(LoadReport(path(QStringLiteral("ro.dat")), state));
    EXPECT_EQ(state.ReportData.size(), 1);
}

TEST_F(ReportPool, AppendCreatesAndExtendsOnRecordBoundaries)
{
    AppendRecord(pool.path(), QStringLiteral("temp"), MeasurementRecord{10.5, 4525, -525});
    EXPECT_EQ(bytes(QStringLiteral("temp.dat")), recordBytes(10.5, 4525, -525));
    // Two readings in the same second are two records.
    AppendRecord(pool.path(), QStringLiteral("temp"), MeasurementRecord{10.5, 4525, -525});
    EXPECT_EQ(bytes(QStringLiteral("temp.dat")).size(), 24);

    // A torn tail from an earlier write is dropped, so the new record is not shifted.
    writeBytes(QStringLiteral("torn.dat"), recordBytes(1, 1, 1) + "\x01\x02\x03\x04\x05");
    AppendRecord(pool.path(), QStringLiteral("torn"), MeasurementRecord{2, 2, 2});
    EXPECT_EQ(bytes(QStringLiteral("torn.dat")), recordBytes(1, 1, 1) + recordBytes(2, 2, 2));
    ReportState state;
    LoadReport(path(QStringLiteral("torn.dat")), state);
    ASSERT_EQ(state.ReportData.size(), 2);
    EXPECT_EQ(double(state.ReportData[1].dt), 2);
}

TEST_F(ReportPool, AppendIntoAMissingPoolFails)
{
    EXPECT_THROW(AppendRecord(path(QStringLiteral("no/such/dir")), QStringLiteral("temp"), MeasurementRecord{1, 1, 1}),
                 ReportFileError);
}

TEST_F(ReportPool, CreatePoolAndDiscardIgnoreFailures)
{
    const QString dir = path(QStringLiteral("POOL"));
    CreatePool(dir);
    CreatePool(dir);  // exists: ignored
    EXPECT_TRUE(QFileInfo(dir).isDir());
    DiscardWorkingReport(dir);  // nothing to delete: ignored
    AppendRecord(dir, kScratchReportName, MeasurementRecord{1, 1, 1});
    EXPECT_TRUE(QFile::exists(QDir(dir).filePath(QStringLiteral("temp.dat"))));
    DiscardWorkingReport(dir);
    EXPECT_FALSE(QFile::exists(QDir(dir).filePath(QStringLiteral("temp.dat"))));
}

TEST_F(ReportPool, SaveUnderANameMovesTheRecords)
{
    writeBytes(QStringLiteral("temp.dat"), recordBytes(1, 2, 3));
    writeBytes(QStringLiteral("hall.dat"), recordBytes(7, 7, 7) + recordBytes(8, 8, 8));
    EXPECT_TRUE(SaveReportUnderName(pool.path(), QStringLiteral("temp"), QStringLiteral("hall")));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("temp.dat"))));
    EXPECT_EQ(bytes(QStringLiteral("hall.dat")), recordBytes(1, 2, 3)) << "an existing report of that name is replaced";
    // The same file under both names: nothing happens.
    EXPECT_TRUE(SaveReportUnderName(pool.path(), QStringLiteral("hall"), QStringLiteral("hall")));
    EXPECT_EQ(bytes(QStringLiteral("hall.dat")), recordBytes(1, 2, 3));
    // A missing source: the copy fails, nothing is deleted.
    EXPECT_FALSE(SaveReportUnderName(pool.path(), QStringLiteral("gone"), QStringLiteral("hall")));
    EXPECT_EQ(bytes(QStringLiteral("hall.dat")), recordBytes(1, 2, 3));
}

TEST_F(ReportPool, ListsReportFilesAlphabeticallyIgnoringCase)
{
    for (const char* name : {"b.dat", "A.dat", "c.txt", "a.tmp", ".hidden.dat", "C.DAT"})
        writeBytes(QString::fromLatin1(name), {});
    QDir(pool.path()).mkdir(QStringLiteral("dir.dat"));
    EXPECT_EQ(ListReports(pool.path()),
              (QStringList{QStringLiteral("A.dat"), QStringLiteral("b.dat"), QStringLiteral("C.DAT")}));
    EXPECT_TRUE(ListReports(path(QStringLiteral("missing"))).isEmpty());
}

// Two names never share a file: a name's file is NAME.dat whatever dots it holds, and a name
// that is a file name already names that file (an earlier "room.dat" stays reachable as "room").
TEST(ReportFileNames, EveryNameAFileOfItsOwn)
{
    struct Case {
        const char* name;
        const char* file;
    };
    for (const Case c : {Case{"room", "room.dat"}, Case{"room.north", "room.north.dat"}, Case{"room.south", "room.south.dat"},
                         Case{"room.dat", "room.dat"}, Case{"Room.DAT", "Room.DAT"}, Case{"may.old", "may.old.dat"},
                         Case{"Склад 2", "Склад 2.dat"}})
        EXPECT_EQ(ReportFileName(QString::fromUtf8(c.name)), QString::fromUtf8(c.file)) << c.name;
    EXPECT_NE(WorkingReportPath("/pool", "room.north"), WorkingReportPath("/pool", "room.south"));
}

TEST_F(ReportPool, DeleteRemovesRecordsTmpAndComment)
{
    for (const char* name : {"x.dat", "x.tmp", "x.txt", "y.dat"})
        writeBytes(QString::fromLatin1(name), "1");
    EXPECT_TRUE(DeleteReport(pool.path(), QStringLiteral("x.dat")).isEmpty());
    EXPECT_EQ(QDir(pool.path()).entryList(QDir::Files), QStringList{QStringLiteral("y.dat")});
    EXPECT_TRUE(DeleteReport(pool.path(), QStringLiteral("x.dat")).isEmpty()) << "nothing left: not a failure";
    EXPECT_EQ(ChangeFileExt(QStringLiteral("a.b.dat"), QStringLiteral(".txt")), QStringLiteral("a.b.txt"));
}

TEST_F(ReportPool, DeleteReportsWhatStaysAndDeletesTheRest)
{
    // A directory where the .tmp file would be cannot be deleted as a file; the report's other
    // files go all the same, and only the one left behind is reported.
    writeBytes(QStringLiteral("x.dat"), "1");
    writeBytes(QStringLiteral("x.txt"), "c");
    ASSERT_TRUE(QDir(pool.path()).mkdir(QStringLiteral("x.tmp")));
    const QList<DeleteFailure> failures = DeleteReport(pool.path(), QStringLiteral("x.dat"));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].path, QFileInfo(path(QStringLiteral("x.tmp"))).absoluteFilePath());
    EXPECT_FALSE(failures[0].reason.isEmpty());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("x.dat"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("x.txt"))));
}

TEST_F(ReportPool, DeleteInAReadOnlyPoolReportsEveryExistingFile)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not hold for root";
    writeBytes(QStringLiteral("x.dat"), "1");
    writeBytes(QStringLiteral("x.txt"), "c");
    ASSERT_EQ(chmod(QFile::encodeName(pool.path()).constData(), 0555), 0);
    const QList<DeleteFailure> failures = DeleteReport(pool.path(), QStringLiteral("x.dat"));
    chmod(QFile::encodeName(pool.path()).constData(), 0755);
    ASSERT_EQ(failures.size(), 2) << "the missing x.tmp is no failure";
    EXPECT_EQ(failures[0].path, QFileInfo(path(QStringLiteral("x.dat"))).absoluteFilePath());
    EXPECT_EQ(failures[1].path, QFileInfo(path(QStringLiteral("x.txt"))).absoluteFilePath());
    for (const DeleteFailure& f : failures)
        EXPECT_FALSE(f.reason.isEmpty());
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("x.dat"))));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("x.txt"))));
}

// A report path that names no regular file: whatever another account put into a shared pool
// (a link to one of its files, or to one of ours, a link to nothing, a directory, a FIFO) is
// refused by every operation that opens a report, and nothing outside the pool is read,
// written or created through it.
enum class Entry { LinkToAFileOutside, DanglingLink, LinkToADirectory, Directory, Fifo };
enum class Operation { Append, Load, Rewrite, PreparedRewrite };

struct NotRegularCase {
    const char* name;
    Entry entry;
    Operation operation;
};

class NotARegularFile : public ReportPool, public ::testing::WithParamInterface<NotRegularCase> {
protected:
    QString outsideFile() const { return QDir(outside.path()).filePath(QStringLiteral("theirs.txt")); }
    QString missingTarget() const { return QDir(outside.path()).filePath(QStringLiteral("nothing.dat")); }

    void makeEntry(Entry entry)
    {
        const QByteArray at = QFile::encodeName(path(QStringLiteral("hall.dat")));
        switch (entry) {
        case Entry::LinkToAFileOutside:
            ASSERT_EQ(::symlink(QFile::encodeName(outsideFile()).constData(), at.constData()), 0);
            break;
        case Entry::DanglingLink:
            ASSERT_EQ(::symlink(QFile::encodeName(missingTarget()).constData(), at.constData()), 0);
            break;
        case Entry::LinkToADirectory:
            ASSERT_EQ(::symlink(QFile::encodeName(outside.path()).constData(), at.constData()), 0);
            break;
        case Entry::Directory:
            ASSERT_TRUE(QDir(pool.path()).mkdir(QStringLiteral("hall.dat")));
            break;
        case Entry::Fifo:
            ASSERT_EQ(::mkfifo(at.constData(), 0600), 0);
            break;
        }
    }

    QTemporaryDir outside;
    // Another account's file: 36 bytes of text that a rewrite would take for three records.
    const QByteArray theirs = "thirty-six bytes of somebody's file.";
};

TEST_P(NotARegularFile, IsRefusedAndNothingOutsideIsTouched)
{
    const NotRegularCase c = GetParam();
    WriteFileBytes(outsideFile(), theirs);
    ASSERT_EQ(theirs.size(), 36);
    makeEntry(c.entry);
    ReportState state;
    state.ReportData = {MeasurementRecord{1, 2, 3}};
    try {
        switch (c.operation) {
        case Operation::Append:
            AppendRecord(pool.path(), QStringLiteral("hall"), MeasurementRecord{45000, 4525, 2000});
            break;
        case Operation::Load:
            LoadReport(path(QStringLiteral("hall.dat")), state);
            break;
        case Operation::Rewrite:
            RewriteReport(path(QStringLiteral("hall.dat")), state);
            break;
        case Operation::PreparedRewrite:
            RewritePreparedReport(path(QStringLiteral("hall.dat")), state, ReportVersion{}, true,
                                  [](ReportState&, qint64) { return PreparedAgain::Changed; });
            break;
        }
        FAIL() << c.name << ": no error";
    } catch (const ReportFileError& e) {
        EXPECT_EQ(e.kind(), ReportFileError::Kind::NotRegularFile) << e.what();
        const bool link = c.entry != Entry::Directory && c.entry != Entry::Fifo;
        EXPECT_TRUE(e.text().contains(link ? QStringLiteral("is a symbolic link") : QStringLiteral("is not a regular file"))) << e.what();
        EXPECT_TRUE(e.text().contains(QStringLiteral("hall.dat"))) << e.what();
    }
    EXPECT_EQ(FileBytes(outsideFile()), theirs);
    EXPECT_FALSE(QFileInfo::exists(missingTarget())) << "a dangling link never creates its target";
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("theirs.txt")});
    EXPECT_EQ(state.ReportData.size(), 1) << "the records in memory stay as they were";
    // The entry is still what it was, and no temporary file of a rewrite is left beside it.
    const QFileInfo entry(path(QStringLiteral("hall.dat")));
    EXPECT_EQ(entry.isSymLink(), c.entry != Entry::Directory && c.entry != Entry::Fifo);
    EXPECT_EQ(QDir(pool.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("hall.dat")});
}

std::vector<NotRegularCase> notRegularCases()
{
    static const std::pair<const char*, Entry> entries[] = {{"LinkToAFileOutside", Entry::LinkToAFileOutside},
                                                            {"DanglingLink", Entry::DanglingLink},
                                                            {"LinkToADirectory", Entry::LinkToADirectory},
                                                            {"Directory", Entry::Directory},
                                                            {"Fifo", Entry::Fifo}};
    static const std::pair<const char*, Operation> operations[] = {{"Append", Operation::Append},
                                                                   {"Load", Operation::Load},
                                                                   {"Rewrite", Operation::Rewrite},
                                                                   {"PreparedRewrite", Operation::PreparedRewrite}};
    static std::vector<std::string> names;
    std::vector<NotRegularCase> cases;
    names.reserve(std::size(entries) * std::size(operations));
    for (const auto& [operationName, operation] : operations)
        for (const auto& [entryName, entry] : entries) {
            names.push_back(std::string(operationName) + "Of" + entryName);
            cases.push_back({names.back().c_str(), entry, operation});
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Entries, NotARegularFile, ::testing::ValuesIn(notRegularCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The rename at the end of a rewrite replaces only the file that was opened: a link put in the
// report's place while it was prepared again (under the lock) is left as it is, the file it
// points to untouched, and the rewrite fails.
TEST_F(ReportPool, ARewriteNeverReplacesWhatWasPutInTheReportsPlace)
{
    QTemporaryDir outside;
    const QString theirs = QDir(outside.path()).filePath(QStringLiteral("theirs.txt"));
    WriteFileBytes(theirs, "somebody's file");
    writeBytes(QStringLiteral("hall.dat"), recordBytes(2, 2, 2) + recordBytes(1, 1, 1));
    const QString report = path(QStringLiteral("hall.dat"));
    ReportState state;
    const auto linkInItsPlace = [&](ReportState&, qint64) {
        const QString link = path(QStringLiteral("link"));
        EXPECT_EQ(::symlink(QFile::encodeName(theirs).constData(), QFile::encodeName(link).constData()), 0);
        EXPECT_EQ(::rename(QFile::encodeName(link).constData(), QFile::encodeName(report).constData()), 0);
        return PreparedAgain::Changed;
    };
    try {
        RewritePreparedReport(report, state, ReportVersion{}, true, linkInItsPlace);
        FAIL() << "no error";
    } catch (const ReportFileError& e) {
        EXPECT_EQ(e.kind(), ReportFileError::Kind::NotRegularFile) << e.what();
    }
    EXPECT_TRUE(QFileInfo(report).isSymLink());
    EXPECT_EQ(FileBytes(theirs), "somebody's file");
    EXPECT_EQ(QDir(pool.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("hall.dat")}) << "no temporary file left";

    // Another regular file renamed into its place is left as it is too.
    ASSERT_TRUE(QFile::remove(report));
    writeBytes(QStringLiteral("hall.dat"), recordBytes(2, 2, 2) + recordBytes(1, 1, 1));
    const auto fileInItsPlace = [&](ReportState&, qint64) {
        WriteFileBytes(path(QStringLiteral("other")), "another file");
        EXPECT_EQ(::rename(QFile::encodeName(path(QStringLiteral("other"))).constData(), QFile::encodeName(report).constData()), 0);
        return PreparedAgain::Changed;
    };
    EXPECT_THROW(RewritePreparedReport(report, state, ReportVersion{}, true, fileInItsPlace), ReportFileError);
    EXPECT_EQ(bytes(QStringLiteral("hall.dat")), "another file");
}

// Saving under a name moves records between regular files of the pool only: a link at either
// name is neither read nor written through.
TEST_F(ReportPool, SaveUnderANameNeverGoesThroughALink)
{
    QTemporaryDir outside;
    const QString theirs = QDir(outside.path()).filePath(QStringLiteral("theirs.txt"));
    WriteFileBytes(theirs, "somebody's file");
    writeBytes(QStringLiteral("temp.dat"), recordBytes(1, 2, 3));
    ASSERT_EQ(::symlink(QFile::encodeName(theirs).constData(), QFile::encodeName(path(QStringLiteral("hall.dat"))).constData()), 0);
    const QString missing = QDir(outside.path()).filePath(QStringLiteral("nothing.dat"));
    ASSERT_EQ(::symlink(QFile::encodeName(missing).constData(), QFile::encodeName(path(QStringLiteral("cellar.dat"))).constData()), 0);

    EXPECT_FALSE(SaveReportUnderName(pool.path(), QStringLiteral("temp"), QStringLiteral("hall")));
    EXPECT_FALSE(SaveReportUnderName(pool.path(), QStringLiteral("temp"), QStringLiteral("cellar")));
    EXPECT_EQ(FileBytes(theirs), "somebody's file");
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(bytes(QStringLiteral("temp.dat")), recordBytes(1, 2, 3)) << "the records stay where they were";
    EXPECT_FALSE(SameReportFile(path(QStringLiteral("hall.dat")), theirs)) << "a link is a file of its own";

    // A link as the old name is not copied from.
    EXPECT_FALSE(SaveReportUnderName(pool.path(), QStringLiteral("hall"), QStringLiteral("store")));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("store.dat"))));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("hall.dat"))).isSymLink());

    // Between regular files the move keeps the report's permissions.
    ASSERT_EQ(::chmod(QFile::encodeName(path(QStringLiteral("temp.dat"))).constData(), 0640), 0);
    EXPECT_TRUE(SaveReportUnderName(pool.path(), QStringLiteral("temp"), QStringLiteral("store")));
    EXPECT_EQ(bytes(QStringLiteral("store.dat")), recordBytes(1, 2, 3));
    struct stat moved {};
    ASSERT_EQ(::stat(QFile::encodeName(path(QStringLiteral("store.dat"))).constData(), &moved), 0);
    EXPECT_EQ(moved.st_mode & 07777, 0640u);
}

// An append counts only once the record is on the disk: a sync that fails (a disk error that
// the write did not show) fails the append with the system's reason, and the record is taken
// back, so the file never holds a reading that was reported as not stored.
int failingSync(int)
{
    errno = EIO;
    return -1;
}

int syncCalls = 0;
int countingSync(int fd)
{
    ++syncCalls;
    return ::fdatasync(fd);
}

TEST_F(ReportPool, AnAppendIsMadeDurableAndAFailedSyncFailsIt)
{
    struct RestoreSync {
        ~RestoreSync() { SetAppendSync(nullptr); }
    } restore;
    syncCalls = 0;
    SetAppendSync(countingSync);
    AppendRecord(pool.path(), QStringLiteral("hall"), MeasurementRecord{1, 1, 1});
    AppendRecord(pool.path(), QStringLiteral("hall"), MeasurementRecord{2, 2, 2});
    EXPECT_EQ(syncCalls, 2) << "each record is synced before the append returns";

    SetAppendSync(failingSync);
    for (const char* name : {"hall", "new"}) {
        try {
            AppendRecord(pool.path(), QString::fromLatin1(name), MeasurementRecord{3, 3, 3});
            FAIL() << name << ": no error";
        } catch (const ReportFileError& e) {
            EXPECT_EQ(e.kind(), ReportFileError::Kind::Failed);
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("Cannot write file \""))) << e.what();
            EXPECT_TRUE(e.text().contains(QString::fromLatin1(name) + QStringLiteral(".dat"))) << e.what();
            EXPECT_TRUE(e.text().contains(QStringLiteral("Input/output error"))) << e.what();
        }
    }
    EXPECT_EQ(bytes(QStringLiteral("hall.dat")), recordBytes(1, 1, 1) + recordBytes(2, 2, 2)) << "the unsynced record is taken back";
    EXPECT_EQ(QFileInfo(path(QStringLiteral("new.dat"))).size(), 0);
}

}  // namespace
