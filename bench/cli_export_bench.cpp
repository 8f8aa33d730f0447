// kelmora-cli report on a year-long log and more: 10,000,000 minute readings (a 120 MB report)
// in every format and display mode, each against the machine's own floor in the same run —
// the export's bytes copied to a new file with write() and made durable with fdatasync(), as
// `dd bs=4M conv=fsync` does. Then the peak memory of the command at 1,000,000 and at
// 10,000,000 readings: less the report file it holds, the two must be about the same (the
// rows are made as they are written, never held).
#include "platform/date_time.h"

#include "limit_line.h"
#include "minute_readings.h"
#include "recording_reporter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kSmall = 1'000'000;
constexpr int kLarge = 10'000'000;

struct Export {
    const char* format;
    const char* mode;  // nullptr: the CSV export has no display mode
};
const Export kExports[] = {{"csv", nullptr}, {"txt", "rh"},  {"txt", "dew"}, {"txt", "abs"}, {"htm", "rh"},
                           {"htm", "dew"},  {"htm", "abs"}, {"xls", "rh"},  {"xls", "dew"}, {"xls", "abs"}};

QTemporaryDir& workDir()
{
    static QTemporaryDir dir;
    return dir;
}

std::string path(const QString& name)
{
    return QFile::encodeName(QDir(workDir().path()).filePath(name)).toStdString();
}

// The report of that many minute readings (1 % invalid humidity values), written once.
std::string report(int count)
{
    const std::string file = path(QStringLiteral("r%1.dat").arg(count));
    if (!QFile::exists(QString::fromStdString(file))) {
        // Made in a child process: a command started later counts the memory its parent ever
        // held as its own peak (the kernel keeps the larger of the two across exec).
        const pid_t child = ::fork();
        if (child == 0) {
            const ReportState s = MinuteReadings(count, 0.01);
            QFile f(QString::fromStdString(file));
            const bool written = f.open(QIODevice::WriteOnly)
                                 && f.write(reinterpret_cast<const char*>(s.ReportData.constData()),
                                            s.ReportData.size() * qsizetype(sizeof(MeasurementRecord)))
                                        == s.ReportData.size() * qsizetype(sizeof(MeasurementRecord));
            f.close();
            ::_exit(written ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    return file;
}

std::string outputOf(const Export& e)
{
    return path(QStringLiteral("out.%1").arg(QLatin1String(e.format)));
}

struct Run {
    double seconds = NAN;
    double peakMB = NAN;
    bool ok = false;
};

// kelmora-cli report as a child process: its wall time and peak resident size.
Run runReport(int count, const Export& e)
{
    std::vector<std::string> args = {KELMORA_CLI, "report", report(count), "--format", e.format, "--out", outputOf(e)};
    if (e.mode) {
        args.push_back("--mode");
        args.push_back(e.mode);
    }
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    Run run;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        struct rusage usage {};
        if (::wait4(child, &status, 0, &usage) == child) {
            run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            run.peakMB = usage.ru_maxrss / 1024.0;
            run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

void BM_CliReport(benchmark::State& state)
{
    const Export& e = kExports[state.range(0)];
    report(kLarge);
    for (auto _ : state) {
        // A new file, as the floor writes one: replacing the last run's output would add the
        // freeing of its hundreds of megabytes of cached pages to the export's time alone.
        ::unlink(outputOf(e).c_str());
        const Run run = runReport(kLarge, e);
        if (!run.ok) {
            state.SkipWithError("kelmora-cli report failed");
            return;
        }
        state.SetIterationTime(run.seconds);
    }
    state.counters["file_MB"] = double(QFile(QString::fromStdString(outputOf(e))).size()) / (1024.0 * 1024.0);
}

// The floor: the export's own bytes copied in 4 MiB pieces into a new file, made durable.
void BM_SameBytesSynced(benchmark::State& state)
{
    const Export& e = kExports[state.range(0)];
    const std::string from = outputOf(e);
    const std::string to = from + ".copy";
    std::vector<char> piece(std::size_t(4) << 20);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
        const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ssize_t n = 0;
        while (in >= 0 && out >= 0 && (n = ::read(in, piece.data(), piece.size())) > 0)
            if (::write(out, piece.data(), std::size_t(n)) != n) {
                n = -1;
                break;
            }
        const bool ok = in >= 0 && out >= 0 && n == 0 && ::fdatasync(out) == 0;
        ::close(in);
        ::close(out);
        if (!ok) {
            state.SkipWithError("copying the export failed");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    ::unlink(to.c_str());
}

// Each export, then its floor right after it, three times over: the two of a pair see the page
// cache and the disk in the same state, which swing from one moment to the next far more than
// the export itself does. The figure is the median of the three pairs' ratios.
constexpr int kPairs = 3;

void registerBenchmarks()
{
    for (int i = 0; i < int(std::size(kExports)); ++i)
        for (int pair = 0; pair < kPairs; ++pair) {
            benchmark::RegisterBenchmark("BM_CliReport", BM_CliReport)->Args({i, pair})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
            benchmark::RegisterBenchmark("BM_SameBytesSynced", BM_SameBytesSynced)->Args({i, pair})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
        }
}

// The median of the pairs' ratios of export i to its floor.
double pairedRatio(const RecordingReporter& reporter, int i)
{
    std::vector<double> ratios;
    for (int pair = 0; pair < kPairs; ++pair) {
        const std::string args = "/" + std::to_string(i) + "/" + std::to_string(pair);
        ratios.push_back(reporter.time("BM_CliReport" + args) / reporter.time("BM_SameBytesSynced" + args));
    }
    std::sort(ratios.begin(), ratios.end());
    return ratios[ratios.size() / 2];
}

std::string nameOf(const Export& e)
{
    return std::string(e.format) + (e.mode ? std::string(" --mode ") + e.mode : std::string());
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    registerBenchmarks();
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n");
    for (int i = 0; i < int(std::size(kExports)); ++i) {
        const std::string what = "report " + nameOf(kExports[i]) + " of 10^7 readings / same bytes written and synced";
        PrintLimitLine(what.c_str(), pairedRatio(reporter, i), 2);
    }
    // Peak memory less the report file the command holds, at both sizes.
    for (const Export& e : kExports) {
        if (e.mode && std::string(e.mode) != "dew")
            continue;  // one mode per table form: the dew point's conversions are the most to keep
        const Run small = runReport(kSmall, e);
        const Run large = runReport(kLarge, e);
        const double smallMB = small.peakMB - QFile(QString::fromStdString(report(kSmall))).size() / (1024.0 * 1024.0);
        const double largeMB = large.peakMB - QFile(QString::fromStdString(report(kLarge))).size() / (1024.0 * 1024.0);
        std::printf("peak memory of report %s beside its report file: %.1f MB at 10^6, %.1f MB at 10^7 readings\n",
                    nameOf(e).c_str(), smallMB, largeMB);
        const std::string what = "report " + nameOf(e) + " peak memory at 10^7 over 10^6 readings, report file aside";
        PrintLimitLine(what.c_str(), small.ok && large.ok ? largeMB - smallMB : NAN, 8, "MB");
    }
    benchmark::Shutdown();
    return 0;
}
