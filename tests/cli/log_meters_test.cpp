// kelmora-cli log and the meters behind its ports: a report holds one meter's readings (a
// meter swapped behind the port stops the logging, or goes on in a report of its own), the
// port's mapping is read at every opening, and several meters log side by side without one
// holding another up.
#include "support/meter_sim_process.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstring>
#include <memory>

namespace {

// Holds one decoded report record. It is never copied as a whole: with padding a double and two
// int16_t fill 16 bytes, not 12.
struct Record {
    double dt;
    int16_t rh, t;
};

std::vector<Record> records(const QString& path)
{
    QFile f(path);
    std::vector<Record> out;
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QByteArray bytes = f.readAll();
    // Decodes each 12-byte record field by field: dt as an 8-byte double at offset 0, rh at offset
    // 8 and t at offset 10. A shorter tail is ignored.
    for (qsizetype at = 0; at + 12 <= bytes.size(); at += 12) {
        Record r{};
        std::memcpy(&r.dt, bytes.constData() + at, 8);
        std::memcpy(&r.rh, bytes.constData() + at + 8, 2);
        std::memcpy(&r.t, bytes.constData() + at + 10, 2);
        out.push_back(r);
    }
    return out;
}

// A logger run as a process whose output is followed while it runs.
class Logger {
public:
    // The constructor checks with EXPECT because gtest's ASSERT macros can only be used in
    // functions that return void.
    Logger(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
    {
        process_.setProcessEnvironment(env);
        process_.start(QStringLiteral(KELMORA_CLI), args);
        EXPECT_TRUE(process_.waitForStarted());
    }
    // Waits until `count` readings were reported on standard output.
    bool waitForReadings(int count, int timeoutMs = 60000)
    {
        QElapsedTimer t;
        t.start();
        // out_ keeps growing across calls, so count is a total since the start, not a number of
        // new readings.
        while (out_.count("read ") < count) {
            // Gives up on timeout or once the process has ended, so a logger that exits early
            // fails fast instead of waiting out the full 60 s.
            if (t.elapsed() > timeoutMs || process_.state() == QProcess::NotRunning)
                return false;
            process_.waitForReadyRead(200);
            out_ += QString::fromUtf8(process_.readAllStandardOutput());
        }
        return true;
    }
    int finish(int timeoutMs = 120000)
    {
        EXPECT_TRUE(process_.waitForFinished(timeoutMs));
        out_ += QString::fromUtf8(process_.readAllStandardOutput());
        // Standard error is only read here, so err() stays empty until finish() has run.
        err_ = QString::fromUtf8(process_.readAllStandardError());
        // A crash or a kill returns -1, which no test expects as an exit status.
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }
    const QString& out() const { return out_; }
    const QString& err() const { return err_; }

private:
    QProcess process_;
    QString out_, err_;
};

void repoint(const QString& link, const QString& device)
{
    // Removes the old link first, because QFile::link does not overwrite an existing file. On Unix
    // it creates a symbolic link.
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(device, link));
}

}  // namespace

class MeterSwap : public ::testing::TestWithParam<bool> {};

TEST_P(MeterSwap, AReportNeverHoldsTwoMeters)
{
    // The port is a link re-pointed from meter 00A3 to meter 00B7 after two readings, as when a
    // meter is swapped for calibration behind a port of the same name.
    const bool goOnInNewReport = GetParam();
    QTemporaryDir dir;
    const QString pool = dir.filePath("POOL");
    const QString link = dir.filePath("meter");
    MeterSimProcess a({"--serial", "0x00A3", "--rh", "4500", "--t", "2000"});
    MeterSimProcess b({"--serial", "0x00B7", "--rh", "8000", "--t", "3000"});
    repoint(link, a.devicePath());
    QStringList args{"log", link, "--interval", "1", "--count", "4", "--report", "swap", "--pool", pool};
    if (goOnInNewReport)
        args << "--on-meter-change" << "new";
    Logger log(args);
    // The first two readings come from meter 00A3; only then is the link re-pointed.
    ASSERT_TRUE(log.waitForReadings(2));
    repoint(link, b.devicePath());
    const int status = log.finish();

    const std::vector<Record> swap = records(QDir(pool).filePath("swap.dat"));
    // At least the two readings seen before the swap; timing decides whether a third one lands.
    ASSERT_GE(swap.size(), 2u) << log.err().toStdString();
    for (const Record& r : swap)
        EXPECT_EQ(r.rh, 4500) << "only meter 00A3's readings in swap.dat";
    EXPECT_TRUE(log.err().contains("meter 00B7 answers where meter 00A3 did")) << log.err().toStdString();
    const std::vector<Record> own = records(QDir(pool).filePath("swap_00B7.dat"));
    if (goOnInNewReport) {
        EXPECT_EQ(status, 0) << log.err().toStdString();
        // Under "new" no tick is lost: the four readings are split between swap.dat and
        // swap_00B7.dat, where the new report's name is the old one plus the meter's serial.
        EXPECT_EQ(swap.size() + own.size(), 4u) << log.err().toStdString();
        ASSERT_FALSE(own.empty());
        for (const Record& r : own)
            EXPECT_EQ(r.rh, 8000);
        EXPECT_TRUE(log.err().contains("swap_00B7.dat")) << log.err().toStdString();
    } else {
        // Under "stop" the tick that found the other meter counts as a reading not stored: with 2
        // stored the summary reads 2 of 3, and the status is 5.
        EXPECT_EQ(status, 5) << log.err().toStdString();
        EXPECT_TRUE(own.empty());
        EXPECT_TRUE(log.err().endsWith(QStringLiteral("stored %1 of %2 readings\n").arg(swap.size()).arg(swap.size() + 1)))
            << log.err().toStdString();
    }

    // A later run with meter 00B7 behind the port is caught too: the report remembers its meter.
    const QStringList again{"log", link, "--interval", "0", "--report", "swap", "--pool", pool};
    const ProcessResult r = runProcess(QStringLiteral(KELMORA_CLI), again, 60000);
    EXPECT_EQ(r.exitCode, 5) << r.err.toStdString();
    EXPECT_EQ(records(QDir(pool).filePath("swap.dat")).size(), swap.size());
}

INSTANTIATE_TEST_SUITE_P(Policies, MeterSwap, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("NewReport") : std::string("Stop"); });

TEST(LogPortMapping, AMeterMappedAnewWhileLoggingIsFound)
{
    // The meter is pulled and plugged in again under another device; kelmora-cli ports --map
    // maps COM1 to it while the logger keeps trying.
    QTemporaryDir dir;
    // The ports --map calls and the logger run with the same environment, so the logger sees the
    // mapping that those calls write.
    const QProcessEnvironment env = environmentWithDataDirectory(dir.path());
    auto first = std::make_unique<MeterSimProcess>(QStringList{"--serial", "0x00A3"});
    ASSERT_EQ(runProcess(env, QStringLiteral(KELMORA_CLI), {"ports", "--map", "COM1", first->devicePath()}).exitCode, 0);
    Logger log({"log", "COM1", "--interval", "1", "--count", "12", "--report", "hall", "--pool", dir.filePath("POOL")}, env);
    ASSERT_TRUE(log.waitForReadings(2));
    first.reset();  // pulled
    MeterSimProcess second({"--serial", "0x00A3"});
    // With a one-second interval, two or three ticks fail in this time; they cause the final
    // status 2.
    QThread::msleep(2500);  // a few ticks fail meanwhile
    ASSERT_EQ(runProcess(env, QStringLiteral(KELMORA_CLI), {"ports", "--map", "COM1", second.devicePath()}).exitCode, 0);
    const int status = log.finish();
    EXPECT_EQ(status, 2) << "ticks failed while the meter was away: " << log.err().toStdString();
    EXPECT_TRUE(log.err().contains("COM1 opens again")) << log.err().toStdString();
    const std::size_t stored = records(QDir(dir.filePath("POOL")).filePath("hall.dat")).size();
    // Out of 12 ticks, 2 were stored before the unplug, and at least 5 must be stored after the
    // new mapping is picked up.
    EXPECT_GE(stored, 2u + 5u) << "readings stored after the new mapping: " << log.err().toStdString();
    // Every printed reading is a stored one, failed ticks included.
    EXPECT_EQ(stored, std::size_t(log.out().count("read "))) << log.err().toStdString();
}

TEST(SeveralMeters, OneDeadAndOneSlowMeterHoldNoOtherUp)
{
    QTemporaryDir dir;
    const QString pool = dir.filePath("POOL");
    MeterSimProcess a({"--serial", "0x00A1", "--rh", "4100"});
    MeterSimProcess slow({"--serial", "0x00A2", "--rh", "4200", "--delay", "300"});
    // Started and then destroyed only to get a device path that no longer exists.
    auto pulled = std::make_unique<MeterSimProcess>(QStringList{"--serial", "0x00A3"});
    MeterSimProcess d({"--serial", "0x00A4", "--rh", "4400"});
    const QString gone = pulled->devicePath();
    pulled.reset();  // its terminal is gone before the first reading
    const int count = 6;
    const ProcessResult r = runProcess(QStringLiteral(KELMORA_CLI),
                                       {"log", "--interval", "1", "--count", QString::number(count), "--pool", pool,
                                        "--meter", a.devicePath(), "--report", "a", "--meter", slow.devicePath(), "--report", "b",
                                        "--meter", gone, "--report", "c", "--meter", d.devicePath(), "--report", "d"},
                                       180000);
    // Several meters end with the most severe status among them; here the unopenable port gives 2.
    EXPECT_EQ(r.exitCode, 2) << "the worst of them: a port that cannot be opened. " << r.err.toStdString();
    for (const auto& [name, rh] : std::vector<std::pair<QString, int>>{{"a", 4100}, {"b", 4200}, {"d", 4400}}) {
        const std::vector<Record> got = records(QDir(pool).filePath(name + ".dat"));
        ASSERT_EQ(got.size(), std::size_t(count)) << name.toStdString() << ": " << r.err.toStdString();
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].rh, rh) << name.toStdString();
            // Meter b is left out of the timing check because its answers are delayed on purpose.
            if (i > 0 && name != "b") {
                // Every reading on its beat: none later than a tick after the one before.
                const double seconds = (got[i].dt - got[i - 1].dt) * 86400.0;
                EXPECT_LT(seconds, 2.0) << name.toStdString() << " reading " << i;
            }
        }
    }
    // A meter that never answers gets no report file at all.
    EXPECT_FALSE(QFile::exists(QDir(pool).filePath("c.dat")));
    EXPECT_TRUE(r.err.contains(QStringLiteral("%1: stored 0 of %2 readings").arg(gone).arg(count))) << r.err.toStdString();
    // Each meter has its own summary line; the last one sums them: 3 meters × 6 = 18 stored out of
    // 4 × 6 = 24.
    EXPECT_TRUE(r.err.endsWith(QStringLiteral("stored %1 of %2 readings\n").arg(3 * count).arg(4 * count))) << r.err.toStdString();
}

TEST(SeveralMeters, EachNeedsAReportOfItsOwn)
{
    struct Case {
        QStringList args;
        const char* says;
    };
    // The cases are a meter without a report, report names that differ only in case, one port
    // given twice, an option placed before the first --meter, an unknown change policy, and
    // --meter without a port. Each is a usage error with its own message.
    const std::vector<Case> cases = {
        {{"--meter", "COM1", "--meter", "COM2", "--report", "b"}, "needs a report of its own"},
        {{"--meter", "COM1", "--report", "a", "--meter", "COM2", "--report", "A"}, "given to two meters"},
        {{"--meter", "COM1", "--report", "a", "--meter", "COM1", "--report", "b"}, "given twice"},
        {{"--usb", "--meter", "COM1"}, "go after the --meter"},
        {{"--meter", "COM1", "--on-meter-change", "maybe"}, "neither stop nor new"},
        {{"--meter"}, "--meter needs a port"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const ProcessResult r = runProcess(QStringLiteral(KELMORA_CLI),
                                           QStringList{"log", "--interval", "5", "--pool", dir.filePath("POOL")} + c.args);
        EXPECT_EQ(r.exitCode, 64) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << c.args.join(' ').toStdString() << ": " << r.err.toStdString();
    }
}
