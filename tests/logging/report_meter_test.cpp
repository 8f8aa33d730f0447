// The meter a report holds: fixed by the first reading of a new or empty report, kept beside
// it, never read through a link, gone with the report, moved with a report saved under a name.
#include "logging/measurement_record.h"
#include "logging/report_meter.h"
#include "logging/report_pool.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class ReportMeterTest : public ::testing::Test {
protected:
    QString pool() const { return dir.path(); }
    void record(const QString& name) { AppendRecord(pool(), name, MeasurementRecord{46000.5, 4500, 2000}); }
    void write(const QString& file, const QByteArray& bytes)
    {
        QFile f(QDir(pool()).filePath(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(ReportMeterTest, AReportWithoutReadingsHoldsNoMeterWhateverLiesBesideIt)
{
    EXPECT_EQ(ReportMeter(pool(), "hall"), std::nullopt);
    write("hall.meter", "00B7\n");
    EXPECT_EQ(ReportMeter(pool(), "hall"), std::nullopt) << "no report";
    write("hall.dat", QByteArray(11, '\0'));
    EXPECT_EQ(ReportMeter(pool(), "hall"), std::nullopt) << "less than one record";
    write("hall.dat", QByteArray(12, '\0'));
    EXPECT_EQ(ReportMeter(pool(), "hall"), 0x00B7) << "one record";
    EXPECT_EQ(ReportForMeter(pool(), "hall", 0x00B7), "hall");
}

TEST_F(ReportMeterTest, ReadAsWrittenAndNeverThroughALink)
{
    record("hall");
    SetReportMeter(pool(), "hall", 0x00A3);
    EXPECT_EQ(ReportMeter(pool(), "hall"), 0x00A3);
    QFile meter(ReportMeterPath(pool(), "hall"));
    ASSERT_TRUE(meter.open(QIODevice::ReadOnly));
    EXPECT_EQ(meter.readAll(), QByteArray("00A3\n"));
    meter.close();

    struct Case {
        const char* what;
        QByteArray text;
    };
    for (const Case& c : {Case{"not hexadecimal", "zz\n"}, Case{"beyond 16 bits", "10000\n"}, Case{"empty", ""}}) {
        write("hall.meter", c.text);
        EXPECT_EQ(ReportMeter(pool(), "hall"), std::nullopt) << c.what;
    }
    QTemporaryDir outside;
    const QString theirs = QDir(outside.path()).filePath("x.meter");
    QFile t(theirs);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("00C1\n");
    t.close();
    QFile::remove(ReportMeterPath(pool(), "hall"));
    ASSERT_TRUE(QFile::link(theirs, ReportMeterPath(pool(), "hall")));
    EXPECT_EQ(ReportMeter(pool(), "hall"), std::nullopt) << "a link records no meter";
    SetReportMeter(pool(), "hall", 0x00A3);
    EXPECT_EQ(ReportMeter(pool(), "hall"), 0x00A3);
    QFile check(theirs);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("00C1\n")) << "the link was replaced, not written through";
}

TEST_F(ReportMeterTest, AnotherMetersReadingsGoToAReportOfTheirOwn)
{
    record("swap");
    SetReportMeter(pool(), "swap", 0x00A3);
    EXPECT_EQ(ReportForMeter(pool(), "swap", 0x00A3), "swap");
    EXPECT_EQ(ReportForMeter(pool(), "swap", 0x00B7), "swap_00B7");
    record("swap_00B7");
    SetReportMeter(pool(), "swap_00B7", 0x00B7);
    EXPECT_EQ(ReportForMeter(pool(), "swap", 0x00B7), "swap_00B7") << "its own report goes on";
    // A report of that name with a third meter's readings (or none recorded) is never taken.
    record("swap_00C1");
    SetReportMeter(pool(), "swap_00C1", 0x00A3);
    EXPECT_EQ(ReportForMeter(pool(), "swap", 0x00C1), "swap_00C1_2");
    record("swap_00D2");  // readings, no meter recorded
    EXPECT_EQ(ReportForMeter(pool(), "swap", 0x00D2), "swap_00D2_2");
}

TEST_F(ReportMeterTest, GoesWithItsReport)
{
    record("hall");
    SetReportMeter(pool(), "hall", 0x00A3);
    // Saved under another name, where an earlier report of that name left a meter of its own.
    write("store.meter", "00B7\n");
    ASSERT_TRUE(SaveReportUnderName(pool(), "hall", "store"));
    EXPECT_EQ(ReportMeter(pool(), "store"), 0x00A3);
    EXPECT_FALSE(QFile::exists(ReportMeterPath(pool(), "hall")));
    EXPECT_TRUE(DeleteReport(pool(), "store.dat").isEmpty());
    EXPECT_FALSE(QFile::exists(ReportMeterPath(pool(), "store")));
}
