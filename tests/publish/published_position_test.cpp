// The published position beside a report: written whole and read back, anything else
// refused, and where publishing resumes when the report changed under it.
#include "publish/published_position.h"
#include "support/file_bytes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cstring>

namespace {

MeasurementRecord rec(int i)
{
    // Record i lies i seconds after day count 46000.5, because a second is 1/86400 of a day, and
    // its two readings are 4000+i and 2000+i. Each record is therefore different from every other,
    // and rec(7) sorts between rec(6) and rec(8).
    return {46000.5 + i / 86400.0, int16_t(4000 + i), int16_t(2000 + i)};
}

std::vector<MeasurementRecord> recs(std::initializer_list<int> numbers)
{
    // The records come in the order the numbers are given, with any repeats kept, so a test can
    // build unsorted reports or reports with duplicates.
    std::vector<MeasurementRecord> out;
    for (int i : numbers)
        out.push_back(rec(i));
    return out;
}

// Another reading of the same second as rec(i): not the same record.
MeasurementRecord otherOfItsTime(int i)
{
    MeasurementRecord r = rec(i);
    // Only RH changes, so the time stamp is the same as rec(i)'s but a comparison of the whole
    // record sees a different record.
    r.RH = int16_t(r.RH + 500);
    return r;
}

TEST(PublishedPositionFile, SitsBesideTheReportAndRoundTrips)
{
    // Only the final ".dat" is replaced by ".mqtt", so "may.old.dat" keeps its inner ".old".
    EXPECT_EQ(PublishedPositionPath("/pool/hall.dat"), "/pool/hall.mqtt");
    EXPECT_EQ(PublishedPositionPath("/pool/may.old.dat"), "/pool/may.old.mqtt");
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("hall.mqtt");
    // One position has no record. The other has a count that does not fit in 32 bits and carries
    // rec(7), so the count must round-trip as a 64-bit value.
    for (const PublishedPosition& p : {PublishedPosition{0, std::nullopt}, PublishedPosition{123456789012, rec(7)}}) {
        ASSERT_TRUE(WritePublishedPosition(path, p));
        const std::optional<PublishedPosition> back = ReadPublishedPosition(path);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->records, p.records);
        ASSERT_EQ(back->last.has_value(), p.last.has_value());
        if (p.last) {
            // last is compared byte by byte with memcmp, so even a difference in a field that ==
            // would not look at fails the test.
            EXPECT_EQ(0, memcmp(&*back->last, &*p.last, sizeof(MeasurementRecord)));
        }
    }
    EXPECT_FALSE(QFileInfo::exists(path + "~")) << "the temporary file is renamed over the position";
}

TEST(PublishedPositionFile, AnythingButAWholePositionReadsAsNone)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("hall.mqtt");
    EXPECT_FALSE(ReadPublishedPosition(path)) << "missing";
    // A count and a last record must come together: 0 with none, a positive count with one. So
    // "records=3" with no last, and a last with records=0, are both refused, like a missing
    // header, a negative count or a count that is not a number.
    for (const char* text : {"", "records=3\n", "kelmora published position\n",
                             "kelmora published position\nrecords=3\n",  // a count without its record
                             "kelmora published position\nrecords=-1\n",
                             "kelmora published position\nrecords=x\n",
                             "kelmora published position\nrecords=3\nlast=00112233\n",
                             "kelmora published position\nrecords=0\nlast=000000000000e040a00f3c00\n"}) {
        WriteFileBytes(path, text);
        EXPECT_FALSE(ReadPublishedPosition(path)) << text;
    }
}

TEST(PublishedPositionFile, ADirectoryThatCannotBeWrittenIsReported)
{
    // Root ignores directory permissions, so under root the write would succeed and the test could
    // not check the failure.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes anywhere";
    QTemporaryDir dir;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0500);
    // Write permission is removed from the directory with mode 0500. The failure must come back as
    // false, not as an exception.
    EXPECT_FALSE(WritePublishedPosition(QDir(dir.path()).filePath("hall.mqtt"), {1, rec(0)}));
    ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
}

// what names the case. resume is the report index from which publishing must go on.
struct ResumeCase {
    const char* what;
    PublishedPosition position;
    std::vector<MeasurementRecord> report;
    qint64 resume;
};

// A failing case is named by what it does to the report.
void PrintTo(const ResumeCase& c, std::ostream* os)
{
    *os << c.what;
}

class Resume : public ::testing::TestWithParam<ResumeCase> {};

TEST_P(Resume, GoesOnFromASafePoint)
{
    const ResumeCase& c = GetParam();
    EXPECT_EQ(ResumeIndex(c.position, c.report), c.resume) << c.what;
}

// When the last published record is found, publishing resumes just after it: rec(3) sits at index
// 2 of {0,2,3,4,5}, which gives 3. When it is gone, every record stamped at or before its time
// counts as published: {0,1,2} against rec(4) gives 3, and {10,11} against rec(4) gives 0.
INSTANTIATE_TEST_SUITE_P(ReportStates, Resume, ::testing::Values(
    ResumeCase{"nothing published yet", {0, std::nullopt}, recs({0, 1, 2}), 0},
    ResumeCase{"appended to", {2, rec(1)}, recs({0, 1, 2, 3}), 2},
    ResumeCase{"all published", {3, rec(2)}, recs({0, 1, 2}), 3},
    ResumeCase{"sorted and cleaned: the record moved forward", {4, rec(3)}, recs({0, 2, 3, 4, 5}), 3},
    ResumeCase{"sorted: a late record moved behind it", {3, rec(2)}, recs({0, 1, 2, 5, 3, 4}), 3},
    ResumeCase{"shortened below the position, the record gone", {5, rec(4)}, recs({0, 1, 2}), 3},
    ResumeCase{"replaced by a newer report", {5, rec(4)}, recs({10, 11}), 0},
    ResumeCase{"replaced by an older report and grown", {2, rec(50)}, recs({0, 1, 2, 60, 61}), 3},
    ResumeCase{"emptied", {5, rec(4)}, recs({}), 0},
    // The record is gone but another of its very time is there: it counts as at or before it,
    // the next second's does not.
    ResumeCase{"the record gone, another of its time kept", {3, rec(2)}, {rec(0), rec(1), otherOfItsTime(2), rec(3)}, 3}));

TEST(PositionAfterRewrite, NoReadingNotYetPublishedIsLeftBehind)
{
    struct Case {
        const char* what;
        std::vector<MeasurementRecord> before;
        qint64 published;
        std::vector<MeasurementRecord> after;
        qint64 resume;
    };
    // In the second case, reading 3 (not yet published) sorts in front of the published 4, so the
    // position drops back from 3 to 2 and reading 3 is sent. A duplicate 1 that was dropped
    // likewise moves 3 back to 2.
    const Case cases[] = {
        {"sorted, nothing waiting before the last published", recs({1, 2, 3, 4}), 3, recs({1, 2, 3, 4}), 3},
        {"a reading logged after 3 but stamped before it sorts in front of it", recs({1, 2, 4, 3, 5}), 3,
         recs({1, 2, 3, 4, 5}), 2},
        {"it sorts before everything published", recs({2, 3, 1}), 2, recs({1, 2, 3}), 0},
        {"a repeat of a published reading dropped", recs({1, 1, 2, 3}), 3, recs({1, 2, 3}), 2},
        {"all published", recs({3, 1, 2}), 3, recs({1, 2, 3}), 3},
        {"nothing published", recs({3, 1}), 0, recs({1, 3}), 0},
    };
    for (const Case& c : cases) {
        // The position is the published count plus the record at index published-1 of the old
        // report, or no record at all for a count of 0.
        const PublishedPosition at{c.published, c.published > 0 ? std::optional(c.before[size_t(c.published - 1)]) : std::nullopt};
        const PublishedPosition moved = PositionAfterRewrite(at, c.before, c.after);
        EXPECT_EQ(moved.records, c.resume) << c.what;
        EXPECT_EQ(moved.last.has_value(), c.resume > 0) << c.what;
        if (moved.last && c.resume > 0) {
            // The new last record must equal after[resume-1] byte for byte over kRecordSize bytes.
            EXPECT_EQ(std::memcmp(&*moved.last, &c.after[size_t(c.resume - 1)], kRecordSize), 0) << c.what;
        }
    }
}

TEST(PositionCheck, HoldsOnlyWhenTheLastPublishedRecordIsAtItsPlace)
{
    // tail holds the report's records from index 4 on. A position holds when the record at index
    // records-1, read through the tail, equals last: {5, rec(4)} looks at tail[0] and holds, while
    // {6, rec(4)} finds rec(5) there and does not.
    const std::vector<MeasurementRecord> tail = recs({4, 5, 6});  // records 4.. of the report
    EXPECT_TRUE(PositionStillHolds({5, rec(4)}, tail, 4));
    EXPECT_FALSE(PositionStillHolds({6, rec(4)}, tail, 4));
    EXPECT_FALSE(PositionStillHolds({8, rec(7)}, tail, 4)) << "beyond the file's end";
    // An empty position holds against an empty tail at offset 0.
    EXPECT_TRUE(PositionStillHolds({0, std::nullopt}, {}, 0));
}

}  // namespace
