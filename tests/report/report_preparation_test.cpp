// Report preparation: the quicksort's exact order, de-duplication, the fixed starting extremes,
// the file written back and the wait window's phases.
#include "logging/report_file_error.h"
#include "logging/report_pool.h"
#include "platform/date_time.h"
#include "report/report_preparation.h"
#include "report/recording_progress.h"
#include "support/file_bytes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sys/stat.h>
#include <cstring>
#include <random>
#include <string>

namespace {

// Like the builder tests' helper, but the day can be chosen; 5 March 2024 is the default.
double at(int h, int mi, double seconds = 0, QDate date = QDate(2024, 3, 5))
{
    return DayCountOf(date, 0) + (h * 3600 + mi * 60 + seconds) / 86400.0;
}

// The sort exactly as it is defined: recursion on both halves, the middle record as pivot.
void definedSort(MeasurementRecord* a, qsizetype L, qsizetype R)
{
    // The pivot is read before any swap, so it stays fixed while records move.
    qsizetype i = L, j = R;
    const double pivot = a[(L + R) / 2].dt;
    do {
        // A comparison with NaN is false, so a NaN stamp, or a NaN pivot, stops a scan at once.
        while (a[i].dt < pivot)
            ++i;
        while (a[j].dt > pivot)
            --j;
        // i may equal j, and a record whose stamp equals the pivot is swapped all the same, which
        // is how equal stamps change places.
        if (i <= j) {
            std::swap(a[i], a[j]);
            ++i;
            --j;
        }
    } while (i <= j);
    // Both halves are sorted by recursion, the left one first.
    if (L < j)
        definedSort(a, L, j);
    if (i < R)
        definedSort(a, i, R);
}

// The lists are compared byte for byte, 12 bytes to a record, so both the stamps and the readings
// must sit in the same places.
bool sameRecords(const QList<MeasurementRecord>& a, const QList<MeasurementRecord>& b)
{
    return a.size() == b.size() && std::memcmp(a.constData(), b.constData(), size_t(a.size()) * 12) == 0;
}

// Three hundred rounds of 1 to 300 records, cycling through five kinds of order. SortReportData
// must leave exactly the order the defined quicksort gives, including where equal stamps end up.
TEST(SortReportData, SameOrderAsTheDefinedQuicksortEqualStampsIncluded)
{
    std::mt19937 rng(11);
    for (int round = 0; round < 300; ++round) {
        const int n = 1 + int(rng() % 300);
        QList<MeasurementRecord> records;
        const int kind = round % 5;
        for (int i = 0; i < n; ++i) {
            double dt = 0;
            switch (kind) {
            case 0: dt = double(rng() % 8); break;                 // many equal stamps
            case 1: dt = i;  break;                                // sorted
            case 2: dt = n - i; break;                             // reversed
            case 3: dt = i + ((i % 50 == 0) ? -30.0 : 0.0); break; // sorted with disorder
            default: dt = (rng() % 1000) / 7.0; break;
            }
            if (kind == 4 && rng() % 20 == 0)
                dt = NAN;  // time stamps that are no numbers must not derail the sort
            // Each record's humidity and temperature come from its index, so any record placed
            // differently shows in the byte comparison.
            records.push_back(MeasurementRecord{dt, int16_t(i), int16_t(-i)});  // RH tells the records apart
        }
        QList<MeasurementRecord> expected = records;
        definedSort(expected.data(), 0, n - 1);
        ReportState state;
        state.ReportData = records;
        // The bounds are inclusive indices into the state's records.
        SortReportData(state, 0, n - 1);
        ASSERT_TRUE(sameRecords(state.ReportData, expected)) << "round " << round << " kind " << kind;
    }
}

// An empty range is passed as 0 to -1.
TEST(SortReportData, NothingOrOneRecordIsLeftAlone)
{
    ReportState empty;
    SortReportData(empty, 0, -1);
    EXPECT_TRUE(empty.ReportData.isEmpty());
    ReportState one;
    one.ReportData = {MeasurementRecord{5, 1, 2}};
    SortReportData(one, 0, 0);
    EXPECT_EQ(one.ReportData[0].dt, 5);
}

// The overload that takes a raw record pointer, given a million strictly falling stamps.
TEST(SortReportData, AMillionDescendingRecordsNeedNoDeepStack)
{
    QList<MeasurementRecord> records(1'000'000);
    for (qsizetype i = 0; i < records.size(); ++i)
        records[i] = MeasurementRecord{double(records.size() - i), 0, 0};
    SortReportData(records.data(), 0, records.size() - 1);
    for (qsizetype i = 1; i < records.size(); ++i)
        ASSERT_LE(double(records[i - 1].dt), double(records[i].dt));  // copies: the records are packed
}

// Orders that make a middle-pivot quicksort split off a few records per step. Each is sorted
// to the one order its distinct stamps allow, quickly enough for a test of a few hundred
// thousand records (the quicksort alone would take minutes on them).
TEST(SortReportData, AdversarialOrdersOfDistinctStampsEndInTheirOneOrder)
{
    // Each order has 200 000 distinct stamps, so std::sort gives the one correct result to compare
    // against.
    const qsizetype n = 200'000;
    const std::function<double(qsizetype)> orders[] = {
        [](qsizetype i) { return double(i < n / 2 ? 2 * i : 2 * (n - i) - 1); },         // organ pipe
        [](qsizetype i) { return i < n / 2 ? double(i) + 0.5 : double(i - n / 2); },       // clock set back
        [](qsizetype i) { return double(i < n / 2 ? n - 2 * i : 2 * (i - n / 2) + 1) + 0.25; }, // falling, then rising
        [](qsizetype i) { return double((i % 1000) * 1000 + i / 1000); },                  // saw teeth
    };
    int number = 0;
    for (const auto& order : orders) {
        SCOPED_TRACE(number++);
        QList<MeasurementRecord> records(n);
        for (qsizetype i = 0; i < n; ++i)
            records[i] = MeasurementRecord{order(i), int16_t(i), int16_t(i >> 16)};
        QList<MeasurementRecord> expected = records;
        std::sort(expected.begin(), expected.end(), [](const MeasurementRecord& a, const MeasurementRecord& b) { return a.dt < b.dt; });
        SortReportData(records.data(), 0, n - 1);
        ASSERT_TRUE(sameRecords(records, expected));
    }
    // Stamps that are no numbers in such an order do not derail the sort; the rest still rises.
    QList<MeasurementRecord> damaged(n);
    for (qsizetype i = 0; i < n; ++i)
        damaged[i] = MeasurementRecord{i % 97 == 0 ? NAN : double(i < n / 2 ? 2 * i : 2 * (n - i) - 1), 0, 0};
    SortReportData(damaged.data(), 0, n - 1);
    double last = -1;
    for (const MeasurementRecord& r : damaged)
        if (!std::isnan(r.dt)) {
            ASSERT_LT(last, double(r.dt));
            last = r.dt;
        }
}

// One case of de-duplication: its input and the records that must remain, in order.
struct DedupCase {
    const char* name;
    std::vector<MeasurementRecord> in;
    std::vector<MeasurementRecord> kept;
};

class Dedup : public ::testing::TestWithParam<DedupCase> {};

TEST_P(Dedup, KeepsTheFirstOfEachRunInAMinute)
{
    const DedupCase& c = GetParam();
    ReportState state;
    state.ReportData = QList<MeasurementRecord>(c.in.begin(), c.in.end());
    // DedupReportData returns how many records it kept.
    const qsizetype n = DedupReportData(state);
    ASSERT_EQ(n, qsizetype(c.kept.size()));
    EXPECT_EQ(state.ReportData.size(), n) << "the list is shortened to the records kept";
    for (qsizetype i = 0; i < n; ++i) {
        // A NaN stamp matches any NaN, whatever its bits.
        EXPECT_TRUE(std::memcmp(&state.ReportData[i], &c.kept[size_t(i)], 12) == 0 || (std::isnan(state.ReportData[i].dt)
                                                                                   && std::isnan(c.kept[size_t(i)].dt)))
            << "record " << i;
    }
}

// A record is dropped when it falls in the same minute as the last kept record and has the same
// readings. In the rounding case, 10:59:59.9996 rounds to the millisecond as 11:00:00.000, so it
// shares the 11:00 minute with 11:00:30.
INSTANTIATE_TEST_SUITE_P(
    Cases, Dedup,
    ::testing::Values(
        DedupCase{"RepeatInTheSameMinute",
                  {{at(10, 0, 5), 4525, 2150}, {at(10, 0, 40), 4525, 2150}, {at(10, 1, 10), 4525, 2150}},
                  {{at(10, 0, 5), 4525, 2150}, {at(10, 1, 10), 4525, 2150}}},
        DedupCase{"ComparedWithTheLastKept",
                  {{at(10, 0, 5), 4525, 2150}, {at(10, 0, 20), 4530, 2150}, {at(10, 0, 40), 4525, 2150}},
                  {{at(10, 0, 5), 4525, 2150}, {at(10, 0, 20), 4530, 2150}, {at(10, 0, 40), 4525, 2150}}},
        DedupCase{"OtherTemperatureRemains",
                  {{at(10, 0, 5), 4525, 2150}, {at(10, 0, 6), 4525, 2151}},
                  {{at(10, 0, 5), 4525, 2150}, {at(10, 0, 6), 4525, 2151}}},
        DedupCase{"MillisecondRoundingJoinsTheMinute",
                  {{at(10, 59, 59.9996), 100, 200}, {at(11, 0, 30), 100, 200}},
                  {{at(10, 59, 59.9996), 100, 200}}},
        DedupCase{"LongRunKeepsOnlyTheFirst",
                  {{at(9, 0, 1), 1, 1}, {at(9, 0, 2), 1, 1}, {at(9, 0, 3), 1, 1}, {at(9, 0, 4), 1, 1}},
                  {{at(9, 0, 1), 1, 1}}},
        DedupCase{"NaNStampsAreNeverRepeats",
                  {{NAN, 1, 1}, {NAN, 1, 1}, {at(9, 0, 1), 1, 1}},
                  {{NAN, 1, 1}, {NAN, 1, 1}, {at(9, 0, 1), 1, 1}}},
        DedupCase{"Empty", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each test gets its own temporary directory of report files.
class PrepareFile : public ::testing::Test {
protected:
    QString file(const char* name) const { return QDir(dir.path()).filePath(QLatin1String(name)); }

    // Writes the records as raw 12-byte records, replacing any earlier content.
    void write(const char* name, const std::vector<MeasurementRecord>& records) const
    {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(reinterpret_cast<const char*>(records.data()), qint64(records.size()) * 12);
    }

    // Reads a file back through LoadReport, the same loader the program uses.
    QList<MeasurementRecord> read(const char* name) const
    {
        ReportState s;
        LoadReport(file(name), s);
        return s.ReportData;
    }

    QTemporaryDir dir;
};

// With no records the earliest stays at 1 January 2020 and the latest at 1 January 2000, so the
// interval starts after it ends. The device number comes from the file's base name, and the empty
// file stays.
TEST_F(PrepareFile, EmptyFileKeepsTheFixedExtremes)
{
    write("empty.dat", {});
    ReportState state;
    const ReportExtremes x = PrepareReportFile(state, file("empty.dat"));
    EXPECT_EQ(x.earliest, DayCountOf(QDate(2020, 1, 1), 0));
    EXPECT_EQ(x.latest, DayCountOf(QDate(2000, 1, 1), 0));
    EXPECT_EQ(state.IntervalStart, x.earliest);
    EXPECT_EQ(state.IntervalEnd, x.latest);
    EXPECT_EQ(state.ReportData.size(), 0);
    EXPECT_EQ(state.DeviceNumberText, QStringLiteral("empty"));
    EXPECT_TRUE(QFile::exists(file("empty.dat")));
    EXPECT_EQ(QFileInfo(file("empty.dat")).size(), 0);
}

// The earliest starts at 1 January 2020 and only earlier stamps lower it; the latest starts at 1
// January 2000 and only later stamps raise it. Both are cut to the minute, so 10:15:42 gives a
// latest of 10:15.
TEST_F(PrepareFile, ExtremesStartFromFixedDates)
{
    struct Case {
        const char* name;
        std::vector<double> stamps;
        double earliest, latest;
    };
    const double y2021 = DayCountOf(QDate(2021, 6, 1), 0);
    const double y1999 = DayCountOf(QDate(1999, 6, 1), 0);
    const Case cases[] = {
        {"OneRecord", {at(10, 15, 42)}, DayCountOf(QDate(2020, 1, 1), 0), at(10, 15)},
        {"All2021", {y2021 + 0.5, y2021 + 0.7}, DayCountOf(QDate(2020, 1, 1), 0), TruncToMinute(y2021 + 0.7)},
        {"All1999", {y1999 + 0.5}, TruncToMinute(y1999 + 0.5), DayCountOf(QDate(2000, 1, 1), 0)},
        {"Both", {y1999, y2021 + 0.25}, y1999, y2021 + 0.25},
        {"InvalidStampsLeftOut", {NAN, y2021, 1e300, -1e9, INFINITY}, DayCountOf(QDate(2020, 1, 1), 0), y2021},
    };
    for (const Case& c : cases) {
        std::vector<MeasurementRecord> records;
        for (const double t : c.stamps)
            records.push_back({t, 1, 1});
        write("x.dat", records);
        ReportState state;
        const ReportExtremes x = PrepareReportFile(state, file("x.dat"));
        EXPECT_EQ(x.earliest, c.earliest) << c.name;
        EXPECT_EQ(x.latest, c.latest) << c.name;
        EXPECT_EQ(state.IntervalStart, c.earliest) << c.name;
        EXPECT_EQ(state.IntervalEnd, c.latest) << c.name;
    }
}

TEST_F(PrepareFile, ClockSetBackIsSortedAndWrittenBack)
{
    // 11:30:00 and 11:30:20 share a minute and readings, so the second goes. The rest are sorted
    // into 11:00, 11:30, 12:00 and written back.
    write("hall.dat", {{at(12, 0), 3, 3}, {at(11, 0), 1, 1}, {at(11, 30), 2, 2}, {at(11, 30, 20), 2, 2}});
    ReportState state;
    const ReportExtremes x = PrepareReportFile(state, file("hall.dat"));
    EXPECT_EQ(x.earliest, DayCountOf(QDate(2020, 1, 1), 0)) << "readings after 2020 leave the fixed start";
    EXPECT_EQ(x.latest, at(12, 0));
    const QList<MeasurementRecord> written = read("hall.dat");
    ASSERT_EQ(written.size(), 3);
    EXPECT_EQ(written[0].dt, at(11, 0));
    EXPECT_EQ(double(written[1].dt), at(11, 30));
    EXPECT_EQ(double(written[2].dt), at(12, 0));
    EXPECT_EQ(state.ReportData.size(), 3) << "the list holds the records kept, no more";
    EXPECT_EQ(state.DeviceNumberText, QStringLiteral("hall"));
}

TEST_F(PrepareFile, APreparedFileIsLeftAlone)
{
    // 10:00:30 repeats 10:00, so two records of 12 bytes remain, hence 24 bytes.
    write("p.dat", {{at(10, 0), 1, 1}, {at(10, 0, 30), 1, 1}, {at(9, 0), 2, 2}});
    ReportState state;
    PrepareReportFile(state, file("p.dat"));
    struct stat first {};
    ASSERT_EQ(::stat(QFile::encodeName(file("p.dat")).constData(), &first), 0);
    EXPECT_EQ(first.st_size, 24);
    // Sorted and free of repeats now: preparing again writes nothing.
    ReportState again;
    PrepareReportFile(again, file("p.dat"));
    struct stat second {};
    ASSERT_EQ(::stat(QFile::encodeName(file("p.dat")).constData(), &second), 0);
    // The file keeps the same inode from the first preparation to the second.
    EXPECT_EQ(first.st_ino, second.st_ino);
    EXPECT_EQ(again.ReportData.size(), 2);
    // Equal time stamps are exchanged by the sort, so such a file is written back.
    write("eq.dat", {{at(10, 0), 1, 1}, {at(10, 0), 2, 2}});
    ReportState equal;
    PrepareReportFile(equal, file("eq.dat"));
    // Two equal stamps: the pivot is the first stamp, and both scans stop at once, so the records
    // swap and the one with RH 2 comes first.
    EXPECT_EQ(read("eq.dat")[0].RH, 2);
}

TEST_F(PrepareFile, ThirteenByteFileIsWrittenBackAsOneRecordWhenAgreed)
{
    // One 12-byte record plus a single appended byte makes 13 bytes.
    write("t.dat", {{at(10, 0), 5, 5}});
    QFile f(file("t.dat"));
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("Z");
    f.close();
    ReportState state;
    DamagedReport damage;
    damage.agree = [](const ReportDamage&) { return true; };
    // The agreeing handler lets the one-byte tail be dropped, so 12 bytes remain.
    PrepareReportFile(state, file("t.dat"), nullptr, nullptr, {}, &damage);
    EXPECT_EQ(QFileInfo(file("t.dat")).size(), 12);
    EXPECT_TRUE(damage.dropped);
    EXPECT_EQ(damage.found.tailBytes, 1);
}

TEST_F(PrepareFile, MissingFilePreparesTheRecordsInMemory)
{
    ReportState state;
    // 10:01 and 10:01:30 share a minute and readings, so one goes. The rest are sorted, and no
    // file is made for them.
    state.ReportData = {MeasurementRecord{at(10, 5), 1, 1}, MeasurementRecord{at(10, 1), 1, 1}, MeasurementRecord{at(10, 1, 30), 1, 1}};
    const ReportExtremes x = PrepareReportFile(state, file("gone.dat"));
    EXPECT_FALSE(QFile::exists(file("gone.dat")));
    EXPECT_EQ(state.ReportData.size(), 2);
    EXPECT_EQ(state.ReportData[0].dt, at(10, 1));
    EXPECT_EQ(x.latest, at(10, 5));
    EXPECT_EQ(state.DeviceNumberText, QStringLiteral("gone"));
}

// Eight records already sorted and free of repeats.
TEST_F(PrepareFile, WaitWindowPhases)
{
    std::vector<MeasurementRecord> records;
    for (int i = 0; i < 8; ++i)
        records.push_back({at(10, i), 1, int16_t(i)});
    write("w.dat", records);
    RecordingProgress progress;
    int visiblePumps = 0;
    // Counts only the pumps that happen while the window is shown.
    progress.onPump = [&] { visiblePumps += progress.visible ? 1 : 0; };
    ReportState state;
    PrepareReportFile(state, file("w.dat"), &progress);
    EXPECT_EQ(progress.events, (QStringList{QStringLiteral("text Подождите, идет сканирование отчета..."),
                                            QStringLiteral("max 100"), QStringLiteral("show"),
                                            QStringLiteral("text Подождите, идет сортировка отчета..."),
                                            QStringLiteral("text Подождите, идет упорядочивание отчета..."),
                                            QStringLiteral("hide")}));
    EXPECT_FALSE(progress.visible);
    // Eight scanned records and at least two phase changes give the lower bound of 10.
    EXPECT_GE(visiblePumps, 8 + 2) << "messages run after every scanned record and between phases";
    EXPECT_EQ(progress.lastPosition, 88) << "7 * 100 / 8 = 87.5, halves to even";
}

TEST_F(PrepareFile, LoadFailureComesBeforeTheWaitWindow)
{
    // A directory by the report's name makes the load fail.
    QDir(dir.path()).mkdir(QStringLiteral("d.dat"));  // cannot be opened as a file
    RecordingProgress progress;
    ReportState state;
    // The failure arrives as ReportFileError, before the window has been shown.
    EXPECT_THROW(PrepareReportFile(state, file("d.dat"), &progress), ReportFileError);
    EXPECT_FALSE(progress.events.contains(QStringLiteral("show")));
    EXPECT_FALSE(progress.visible);
}

// 2000 records' worth of random bytes plus 5 more. The preparation must keep only possible stamps,
// write back whole records and still give valid extremes.
TEST_F(PrepareFile, RandomBytesArePreparedWithoutHarm)
{
    std::mt19937 rng(5);
    QByteArray noise(12 * 2000 + 5, Qt::Uninitialized);
    for (char& b : noise)
        b = char(rng());
    QFile f(file("noise.dat"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(noise);
    f.close();
    ReportState state;
    DamagedReport damage;
    damage.agree = [](const ReportDamage&) { return true; };
    const ReportExtremes x = PrepareReportFile(state, file("noise.dat"), nullptr, nullptr, {}, &damage);
    EXPECT_TRUE(IsValidDayCount(x.earliest));
    EXPECT_TRUE(IsValidDayCount(x.latest));
    EXPECT_EQ(QFileInfo(file("noise.dat")).size(), state.ReportData.size() * 12);
    EXPECT_LE(state.ReportData.size(), 2000);
    EXPECT_EQ(damage.found.tailBytes, 5);
    EXPECT_GT(damage.found.impossibleStamps, 0);
    for (const MeasurementRecord& r : read("noise.dat"))
        EXPECT_TRUE(IsPossibleTimeStamp(r.dt));
}

// The years 1900 to 9999 hold every possible time stamp, counted to the millisecond; no number
// outside them, and nothing that is no number, is one.
TEST(PossibleTimeStamps, TheYears1900To9999)
{
    struct Case {
        const char* name;
        double dt;
        bool possible;
    };
    // One millisecond as a fraction of a day.
    const double ms = 1 / 86400000.0;
    const double first = DayCountOf(QDate(1900, 1, 1), 0);
    const double afterLast = DayCountOf(QDate(9999, 12, 31), 0) + 1;
    const Case cases[] = {
        {"1900-01-01 00:00:00.000", first, true},
        {"1899-12-31 23:59:59.999", first - ms, false},
        {"a quarter millisecond before 1900, rounded into it", first - ms / 4, true},
        {"9999-12-31 23:59:59.999", afterLast - ms, true},
        {"10000-01-01 00:00", afterLast, false},
        {"a day of 2024", DayCountOf(QDate(2024, 3, 5), 0) + 0.5, true},
        {"day 0, 1899-12-30", 0, false},
        {"year 1", -693593.5, false},
        {"NaN", std::nan(""), false},
        {"+infinity", INFINITY, false},
        {"-infinity", -INFINITY, false},
        {"1e300", 1e300, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPossibleTimeStamp(c.dt), c.possible) << c.name;
}

// A preparation never drops bytes unasked: a damaged file is rewritten without its damage only
// when whoever prepares agrees, and is left byte for byte as it is otherwise. A clean file asks
// nothing.
struct DamageCase {
    // Names the case in test output.
    const char* name;
    std::vector<double> stamps;  // the records, in file order
    int tailBytes;               // bytes of a partial record after them
    // The tail length and the count of impossible stamps the preparation must report.
    qint64 expectedTail;
    qsizetype expectedImpossible;
};

// The file fixture, run once for each damage case.
class PrepareDamagedFile : public PrepareFile, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(PrepareDamagedFile, IsRewrittenWithoutTheDamageOnlyWhenAgreed)
{
    const DamageCase& c = GetParam();
    std::vector<MeasurementRecord> records;
    for (size_t i = 0; i < c.stamps.size(); ++i)
        records.push_back({c.stamps[i], int16_t(4000 + i), 2000});
    write("d.dat", records);
    {
        QFile f(file("d.dat"));
        ASSERT_TRUE(f.open(QIODevice::Append));
        // The partial record is made of 0x5A bytes.
        f.write(QByteArray(c.tailBytes, '\x5A'));
    }
    // The original bytes are kept so that each of the two rounds starts from the same file.
    const QByteArray original = FileBytes(file("d.dat"));
    const bool damaged = c.expectedTail != 0 || c.expectedImpossible != 0;

    // Each case is prepared twice: once with the handler refusing and once with it agreeing.
    for (const bool agreed : {false, true}) {
        WriteFileBytes(file("d.dat"), original);
        int asked = 0;
        DamagedReport damage;
        // The handler counts its calls, checks the damage it is shown and answers with the round's
        // choice.
        damage.agree = [&](const ReportDamage& found) {
            ++asked;
            EXPECT_EQ(found.tailBytes, c.expectedTail) << c.name;
            EXPECT_EQ(found.impossibleStamps, c.expectedImpossible) << c.name;
            return agreed;
        };
        RecordingProgress progress;
        ReportState state;
        PrepareReportFile(state, file("d.dat"), &progress, nullptr, {}, &damage);
        // A damaged file asks once; a clean one, even an unsorted one, never asks.
        EXPECT_EQ(asked, damaged ? 1 : 0) << c.name;
        EXPECT_FALSE(progress.visible) << c.name;
        EXPECT_EQ(damage.found.tailBytes, c.expectedTail) << c.name;
        EXPECT_EQ(damage.found.impossibleStamps, c.expectedImpossible) << c.name;
        EXPECT_EQ(damage.kept, damaged && !agreed) << c.name;
        EXPECT_EQ(damage.dropped, damaged && agreed) << c.name;
        // When refused, the file keeps every byte and memory holds every record, the damaged ones
        // included.
        if (damaged && !agreed) {
            EXPECT_EQ(FileBytes(file("d.dat")), original) << c.name << ": left as it is";
            EXPECT_EQ(state.ReportData.size(), qsizetype(records.size())) << c.name;
            continue;
        }
        // Every possible record stays (they differ in RH, so none is a repeat), sorted.
        const QList<MeasurementRecord> kept = read("d.dat");
        // The rewritten file holds whole records only, with no tail.
        EXPECT_EQ(FileBytes(file("d.dat")).size(), kept.size() * 12) << c.name;
        EXPECT_EQ(kept.size(), qsizetype(records.size()) - c.expectedImpossible) << c.name;
        for (qsizetype i = 0; i < kept.size(); ++i) {
            // The stamps are copied out of the packed records before the checks take them by reference.
            const double stamp = kept[i].dt;
            EXPECT_TRUE(IsPossibleTimeStamp(stamp)) << c.name;
            if (i > 0) {
                const double before = kept[i - 1].dt;
                EXPECT_LE(before, stamp) << c.name;
            }
        }
    }
}

// kOk is midday on 5 March 2024; kBefore1900 is one millisecond before 1900 begins.
const double kOk = DayCountOf(QDate(2024, 3, 5), 0) + 0.5;
const double kBefore1900 = DayCountOf(QDate(1900, 1, 1), 0) - 1 / 86400000.0;

// "Clean" lists its stamps out of order, so sorting alone is no damage. "From1900" moves one
// millisecond forward onto the first possible instant.
INSTANTIATE_TEST_SUITE_P(
    Files, PrepareDamagedFile,
    ::testing::Values(DamageCase{"Clean", {kOk + 0.1, kOk}, 0, 0, 0},
                      DamageCase{"OneByteTail", {kOk + 0.1, kOk}, 1, 1, 0},
                      DamageCase{"ElevenByteTail", {kOk}, 11, 11, 0},
                      DamageCase{"OnlyATail", {}, 7, 7, 0},
                      DamageCase{"NaN", {kOk, std::nan(""), kOk + 0.1}, 0, 0, 1},
                      DamageCase{"Infinities", {INFINITY, kOk, -INFINITY}, 0, 0, 2},
                      DamageCase{"Before1900", {kBefore1900, kOk}, 0, 0, 1},
                      DamageCase{"From1900", {kBefore1900 + 1 / 86400000.0, kOk}, 0, 0, 0},
                      DamageCase{"AfterTheYear9999", {DayCountOf(QDate(9999, 12, 31), 0) + 1, kOk}, 0, 0, 1},
                      DamageCase{"TailAndStamps", {1e300, kOk, -1e9}, 5, 5, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Nobody is asked while the report is locked for its rewrite: a logger's torn record that turns
// up between the question and the rewrite of a clean file leaves the file as it is then.
TEST_F(PrepareFile, DamageThatAppearsBeforeTheRewriteIsNeverDroppedUnasked)
{
    // Two records out of order, so the file must be rewritten.
    write("late.dat", {{at(10, 5), 1, 1}, {at(10, 0), 2, 2}});
    RecordingProgress progress;
    bool torn = false;
    // At the first pump after the sorting phase has begun, 16 bytes are appended: 12 bytes of 0x01
    // and a 4-byte tail.
    progress.onPump = [&] {
        if (torn || !progress.events.contains(QStringLiteral("text Подождите, идет сортировка отчета...")))
            return;
        torn = true;
        QFile f(file("late.dat"));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(QByteArray(12, '\x01') + "tear");
    };
    int asked = 0;
    DamagedReport damage;
    // Counts the call and agrees.
    damage.agree = [&](const ReportDamage&) { return ++asked, true; };
    ReportState state;
    PrepareReportFile(state, file("late.dat"), &progress, nullptr, {}, &damage);
    ASSERT_TRUE(torn);
    // The question is asked at load time only, so damage found later is never put to anyone.
    EXPECT_EQ(asked, 0) << "the file was clean when it was loaded";
    EXPECT_TRUE(damage.kept);
    EXPECT_FALSE(damage.dropped);
    // The counts describe the file as it is when it is about to be rewritten: one impossible
    // record and four tail bytes.
    EXPECT_EQ(damage.found.tailBytes, 4);
    EXPECT_EQ(damage.found.impossibleStamps, 1) << "twelve bytes 0x01 are no time stamp";
    EXPECT_EQ(QFileInfo(file("late.dat")).size(), 2 * 12 + 12 + 4) << "left as it is";
}

}  // namespace
