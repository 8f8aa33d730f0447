// kelmora-cli log: logging without a window, through the window's reading cycle. Every reading
// is a whole session as in the window (open, lines up, one second, probe, time stamp, three
// registers, lines down, the 0xAA filler, close), then the append. SIGINT and SIGTERM end it
// between records, never inside one.
// The exit status tells a script or a service whether every reading was stored: 0 only then,
// else the kind of the worst failure (see kLogStatusText), and the last line on standard
// error is "stored N of M readings".
#include "platform/app_paths.h"
#include "platform/clock.h"
#include "cli/cli_meter.h"
#include "cli/cli_text.h"
#include "cli/command.h"
#include "device/meter_session.h"
#include "logging/meter_reading.h"
#include "logging/reading_cycle.h"
#include "logging/report_file_error.h"
#include "logging/report_lock.h"
#include "logging/report_name.h"
#include "logging/report_pool.h"
#include "logger/reading_logger.h"
#include "device/device_texts.h"
#include "publish/mqtt_target.h"
#include "publish/reading_publisher.h"
#include "platform/date_time.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <pthread.h>
#include <cstdlib>
#include <memory>
#include <optional>

#include <sys/stat.h>

namespace {

constexpr const char* Usage =
    QT_TRANSLATE_NOOP("Cli", "log PORT [--usb] [--report NAME] | --meter PORT [--usb] [--report NAME] ...  --interval S [--count N] "
    "[--on-meter-change stop|new] [--pool DIR] [--mqtt URL [--mqtt-user USER] "
    "[--mqtt-cafile FILE] [--no-discovery] [--mqtt-wait S]]   log readings every S seconds into POOL/NAME.dat (default kelmora-cli), each also "
    "published to the MQTT broker URL mqtt[s]://HOST[:PORT]/PREFIX (password in KELMORA_MQTT_PASSWORD; mqtts:// checked "
    "against the system's certificate authorities or the one in --mqtt-cafile; at the end "
    "up to --mqtt-wait seconds, default 10, for the broker to take the readings); several meters at once with --meter, "
    "each followed by its own --report (and --usb); a reading of another meter than the report's stops that meter's "
    "logging (status 5), or with --on-meter-change new goes on in NAME_SERIAL; "
    "exit status 0 only when every reading was stored");

volatile std::sig_atomic_t stopRequested = 0;

void onStopSignal(int)
{
    stopRequested = 1;
}

// The default report of the command line: a name of its own, which the window never renames
// or deletes (the window's scratch report "temp" is recovered or discarded at its start).
const QString kCliReportName = QStringLiteral("kelmora-cli");

// One meter to log: its port and the report its readings are meant for.
struct MeterOptions {
    QString port;
    bool usb = false;
    QString report = kCliReportName;
    bool reportGiven = false;
};

struct LogOptions {
    std::vector<MeterOptions> meters;
    int intervalSeconds = 0;
    long count = -1;  // reading cycles; -1 until stopped
    OnMeterChange onMeterChange = OnMeterChange::Stop;
    QString pool;
    std::optional<MqttTarget> mqtt;
    QString mqttUser;
    QString mqttCaFile;
    bool discovery = true;
    int mqttWaitSeconds = 10;  // at the end, for the broker to take the readings not yet published
    bool mqttWaitGiven = false;
};

// Why NAME cannot be a report name, in a whole sentence.
QString reportNameProblem(const QString& name, ReportNameFault fault)
{
    switch (fault) {
    case ReportNameFault::Empty:
        return Cli::tr("--report needs a name that is not empty");
    case ReportNameFault::Separator:
        return Cli::tr("\"%1\" cannot be a report name: a name cannot hold \"/\" or \"\\\"").arg(name);
    case ReportNameFault::ControlCharacter:
        return Cli::tr("\"%1\" cannot be a report name: a name cannot hold control characters").arg(name);
    case ReportNameFault::DotName:
        return Cli::tr("\"%1\" cannot be a report name: it cannot name a file").arg(name);
    case ReportNameFault::LeadingDot:
        return Cli::tr("\"%1\" cannot be a report name: a name cannot start with a dot").arg(name);
    case ReportNameFault::ScratchReport:
        return Cli::tr("\"%1\" cannot be a report name: the name \"%2\" belongs to the window's scratch report")
            .arg(name, kScratchReportName);
    case ReportNameFault::TooLong:
        return Cli::tr("\"%1\" cannot be a report name: the name is too long").arg(name);
    }
    return QString();
}

bool usage(const QString& problem)
{
    printErr(QStringLiteral("kelmora-cli log: %1\n%2").arg(problem, UsageLine(Usage)));
    return false;
}

bool parse(const QStringList& args, LogOptions& o)
{
    bool haveInterval = false;
    QStringList positional;
    // --usb and --report belong to the meter of the last --meter, or before any to PORT's.
    MeterOptions portMeter;
    std::vector<MeterOptions> listed;
    const auto current = [&]() -> MeterOptions& { return listed.empty() ? portMeter : listed.back(); };
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&](QString& out) {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        QString v;
        bool ok = true;
        if (a == QLatin1String("--usb")) {
            current().usb = true;
        } else if (a == QLatin1String("--meter")) {
            if (!value(v) || v.isEmpty())
                return usage(Cli::tr("--meter needs a port"));
            listed.push_back(MeterOptions{v});
        } else if (a == QLatin1String("--on-meter-change")) {
            if (!value(v))
                return usage(Cli::tr("--on-meter-change needs stop or new"));
            if (v == QLatin1String("stop"))
                o.onMeterChange = OnMeterChange::Stop;
            else if (v == QLatin1String("new"))
                o.onMeterChange = OnMeterChange::NewReport;
            else
                return usage(Cli::tr("--on-meter-change \"%1\" is neither stop nor new").arg(v));
        } else if (a == QLatin1String("--interval")) {
            if (!value(v))
                return usage(Cli::tr("--interval needs a number of seconds"));
            o.intervalSeconds = v.toInt(&ok);
            if (!ok)
                return usage(Cli::tr("--interval \"%1\" is not a whole number of seconds").arg(v));
            haveInterval = true;
        } else if (a == QLatin1String("--count")) {
            if (!value(v))
                return usage(Cli::tr("--count needs a number"));
            o.count = v.toLong(&ok);
            if (!ok || o.count < 1)
                return usage(Cli::tr("--count \"%1\" is not a positive number").arg(v));
        } else if (a == QLatin1String("--report")) {
            if (!value(v))
                return usage(Cli::tr("--report needs a name"));
            // The name is checked as it will be used, without the blanks around it.
            if (const auto fault = ReportNameFaultOf(v))
                return usage(reportNameProblem(v, *fault));
            current().report = ReportNameToUse(v);
            current().reportGiven = true;
        } else if (a == QLatin1String("--pool")) {
            if (!value(o.pool))
                return usage(Cli::tr("--pool needs a directory"));
        } else if (a == QLatin1String("--mqtt")) {
            if (!value(v))
                return usage(Cli::tr("--mqtt needs a broker address mqtt://HOST[:PORT]/PREFIX"));
            QString problem;
            o.mqtt = ParseMqttUrl(v, &problem);
            if (!o.mqtt)
                return usage(problem);
        } else if (a == QLatin1String("--mqtt-user")) {
            if (!value(o.mqttUser))
                return usage(Cli::tr("--mqtt-user needs a user name"));
        } else if (a == QLatin1String("--mqtt-cafile")) {
            if (!value(o.mqttCaFile))
                return usage(Cli::tr("--mqtt-cafile needs a file of the certificate authority (PEM)"));
        } else if (a == QLatin1String("--mqtt-wait")) {
            if (!value(v))
                return usage(Cli::tr("--mqtt-wait needs a number of seconds"));
            o.mqttWaitSeconds = v.trimmed().toInt(&ok);
            if (!ok || o.mqttWaitSeconds < 0 || o.mqttWaitSeconds > 3600)
                return usage(Cli::tr("--mqtt-wait \"%1\" is not a whole number of seconds from 0 to 3600").arg(v));
            o.mqttWaitGiven = true;
        } else if (a == QLatin1String("--no-discovery")) {
            o.discovery = false;
        } else if (a.startsWith(QLatin1String("--"))) {
            return usage(Cli::tr("unknown option %1").arg(a));
        } else {
            positional << a;
        }
    }
    if (positional.size() > 1 || (positional.isEmpty() && listed.empty()))
        return usage(Cli::tr("one PORT is needed"));
    if (!haveInterval)
        return usage(Cli::tr("--interval is needed"));
    if (!positional.isEmpty()) {
        portMeter.port = positional.front();
        o.meters.push_back(portMeter);
    } else if (portMeter.usb || portMeter.reportGiven) {
        return usage(Cli::tr("--usb and --report go after the --meter they are for"));
    }
    o.meters.insert(o.meters.end(), listed.begin(), listed.end());
    // Several meters: each has a port and a report of its own.
    if (o.meters.size() > 1) {
        QStringList ports, reports;
        for (const MeterOptions& m : o.meters) {
            if (!m.reportGiven)
                return usage(Cli::tr("each of several meters needs a report of its own: --report NAME after its --meter (%1)")
                                 .arg(m.port));
            if (ports.contains(m.port))
                return usage(Cli::tr("the port %1 is given twice").arg(m.port));
            if (reports.contains(ReportFileName(m.report), Qt::CaseInsensitive))
                return usage(Cli::tr("the report %1 is given to two meters").arg(m.report));
            ports << m.port;
            reports << ReportFileName(m.report);
        }
    }
    if (!o.mqtt && (!o.mqttUser.isEmpty() || !o.discovery || o.mqttWaitGiven || !o.mqttCaFile.isEmpty()))
        return usage(Cli::tr("--mqtt-user, --mqtt-cafile, --no-discovery and --mqtt-wait go with --mqtt"));
    if (o.mqtt && !o.mqttCaFile.isEmpty()) {
        if (!o.mqtt->tls)
            return usage(Cli::tr("--mqtt-cafile goes with an mqtts:// address"));
        const QString problem = MqttCaFileProblem(o.mqttCaFile);
        if (!problem.isEmpty())
            return usage(problem);
        o.mqtt->caFile = o.mqttCaFile;
    }
    if (o.mqtt) {
        o.mqtt->user = o.mqttUser;
        o.mqtt->password = MqttPasswordFromEnvironment();
        o.mqtt->discovery = o.discovery;
        // A user without a password may be what the broker wants; more often the variable was
        // not passed on (cron, a service file).
        if (!o.mqttUser.isEmpty() && o.mqtt->password.isEmpty())
            printErr(Cli::tr("MQTT: --mqtt-user %1 without a password: %2 is empty or not set")
                         .arg(o.mqttUser, QString::fromLatin1(kMqttPasswordVariable)));
    }
    if (o.pool.isEmpty())
        o.pool = poolDirectory();
    // A script says what it means: a negative interval is no interval, and an interval of 0
    // (one reading, as the window's switch takes it) cannot take several.
    if (o.intervalSeconds < 0)
        return usage(Cli::tr("--interval %1 is negative: a number of seconds is needed").arg(o.intervalSeconds));
    if (o.intervalSeconds == 0 && o.count > 1)
        return usage(Cli::tr("--interval 0 takes one reading; --count %1 needs an interval").arg(o.count));
    // The report must be a file that appends go to: a FIFO or a device would block or swallow
    // them, and a link (dangling or not) would have them written to a file outside the pool.
    // Said before the first reading; one that appears later fails the appends (status 4).
    for (const MeterOptions& m : o.meters) {
        const QString report = WorkingReportPath(o.pool, m.report);
        struct stat there {};
        if (::lstat(QFile::encodeName(report).constData(), &there) == 0 && !S_ISREG(there.st_mode)) {
            if (S_ISLNK(there.st_mode))
                return usage(Cli::tr("%1 is a symbolic link: a report is never written through a link").arg(report));
            return usage(Cli::tr("%1 is not a regular file: no report can be kept there").arg(report));
        }
    }
    return true;
}

// A whole number from the environment, or the fallback (how tests shorten the broker's waits).
int environmentInt(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// The broker's state on standard error: a failure once per streak, and the end of a streak.
std::unique_ptr<ReadingPublisher> startPublisher(const MqttTarget& target)
{
    PublisherTimings timings;
    timings.retryMs = environmentInt("KELMORA_MQTT_RETRY_MS", timings.retryMs);
    timings.retryMaxMs = std::max(timings.retryMs, environmentInt("KELMORA_MQTT_RETRY_MAX_MS", timings.retryMaxMs));
    timings.keepAliveSeconds = environmentInt("KELMORA_MQTT_KEEPALIVE", timings.keepAliveSeconds);
    const QString url = target.url;
    return std::make_unique<ReadingPublisher>(target, [url](const PublisherEvent& e) {
        switch (e.kind) {
        case PublisherEvent::Kind::Failing:
            printErr(Cli::tr("MQTT: %1: %2; logging goes on, readings are published from the report once the broker answers")
                         .arg(url, e.detail));
            break;
        case PublisherEvent::Kind::Connected:
            if (e.again)
                printErr(Cli::tr("MQTT: %1 answers again; publishing %2 readings logged meanwhile").arg(url).arg(e.backlog));
            else
                printErr(Cli::tr("MQTT: publishing to %1").arg(url));
            break;
        case PublisherEvent::Kind::PositionDamaged:
            printErr(Cli::tr("MQTT: %1 holds no published position (damaged); the readings stamped since %2 are published again")
                         .arg(e.detail, e.since.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
            break;
        case PublisherEvent::Kind::Refused:
            printErr(Cli::tr("MQTT: %1 refuses %2; logging goes on, refused readings are sent again until the broker takes them")
                         .arg(url, e.detail));
            break;
        case PublisherEvent::Kind::PositionNotWritten:
            printErr(Cli::tr("MQTT: the published position cannot be kept (%1); a restart may publish readings again")
                         .arg(e.detail));
            break;
        }
    }, timings);
}

// A logger's worst failure is the run's exit status.
static_assert(int(LoggerFailure::NoAnswer) == ExitNoAnswer && int(LoggerFailure::CannotOpen) == ExitCannotOpen
              && int(LoggerFailure::StoppedAnswering) == ExitNotResponding && int(LoggerFailure::NotStored) == ExitNotStored
              && int(LoggerFailure::OtherMeter) == ExitOtherMeter);

int run(const QStringList& args)
{
    LogOptions o;
    if (!parse(args, o))
        return ExitUsage;

    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGHUP, &sa, nullptr);  // the terminal went away: end as asked to
    // The stop signals go to this thread alone (the threads started below inherit the mask
    // with them blocked), so a wait for a report's lock here is interrupted by them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&stopSignals, signal);
    ::pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    ReportLock::setWaiting({[](const QString& path) {
                                printErr(Cli::tr("%1 is locked by another program; the reading waits for it "
                                                 "(SIGINT or SIGTERM end the wait)")
                                             .arg(path));
                            },
                            [] { return stopRequested != 0; }});

    CreatePool(o.pool);
    const bool several = o.meters.size() > 1;
    // With several meters each line says whose it is.
    const auto whose = [several](const ReadingLogger& logger, const QString& text) {
        return several ? QStringLiteral("%1: %2").arg(logger.settings().port, text) : text;
    };

    // One logger per meter, each with its session on a thread of its own and its own broker
    // connection: one slow or dead meter never holds another up. The port's mapping in [Ports]
    // is read at every opening, so a meter mapped anew while logging is found.
    std::vector<std::unique_ptr<ReadingLogger>> loggers;
    std::vector<std::unique_ptr<ReadingPublisher>> publishers;
    const QString ini = settingsFilePath();
    for (const MeterOptions& m : o.meters) {
        const LoggerSettings settings{.pool = o.pool, .report = m.report, .port = m.port, .usb = m.usb,
                                      .intervalSeconds = o.intervalSeconds, .count = o.count,
                                      .onMeterChange = o.onMeterChange};
        auto logger = std::make_unique<ReadingLogger>(settings, [ini] { return PortNameMap::fromSettingsFile(ini); });
        printErr(whose(*logger, Cli::tr("logging to %1").arg(logger->reportPath())));
        // The broker is told about each reading after it is in the report; it never holds logging up.
        if (o.mqtt) {
            publishers.push_back(startPublisher(*o.mqtt));
            logger->setPublisher(publishers.back().get());
        }
        loggers.push_back(std::move(logger));
    }
    ::pthread_sigmask(SIG_UNBLOCK, &stopSignals, nullptr);

    QObject events;
    const auto allDone = [&] {
        return std::all_of(loggers.begin(), loggers.end(), [](const auto& l) { return l->isDone(); });
    };
    for (const auto& owned : loggers) {
        ReadingLogger& logger = *owned;
        QObject::connect(&logger, &ReadingLogger::event, &events, [&logger, &whose](const LoggerEvent& e) {
            const QString port = logger.settings().port;
            switch (e.kind) {
            case LoggerEvent::Kind::Stored:
                printOut(whose(logger, Cli::tr("read %1").arg(DaysToDateTime(e.reading.dt).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")))));
                break;
            case LoggerEvent::Kind::CannotOpen:
                sayCannotOpen(port, e.detail);
                break;
            case LoggerEvent::Kind::OpensAgain:
                printErr(Cli::tr("%1 opens again").arg(port));
                break;
            case LoggerEvent::Kind::NoAnswer:
                printErr(whose(logger, Cli::tr("Cannot read the data!")));
                break;
            case LoggerEvent::Kind::OutOfStep:
                printErr(whose(logger, Cli::tr("The meter's replies came out of step (a repeated or stray reply on the line): the reading is refused")));
                break;
            case LoggerEvent::Kind::StoppedAnswering:
                printErr(whose(logger, Cli::tr("The meter does not answer!")));
                break;
            case LoggerEvent::Kind::NotStored:
                printErr(whose(logger, Cli::tr("The reading could not be written to %1: %2").arg(e.report, e.detail)));
                break;
            case LoggerEvent::Kind::StoredAgain:
                break;
            case LoggerEvent::Kind::MeterChanged:
                printErr(whose(logger, Cli::tr("meter %1 answers where meter %2 did: its readings go to %3")
                                           .arg(deviceNumberText(e.to), deviceNumberText(e.from), e.report)));
                break;
            case LoggerEvent::Kind::OtherMeter:
                printErr(whose(logger, Cli::tr("meter %1 answers where meter %2 did: its reading is not stored in %3, which holds "
                                               "meter %2's readings; logging stops (--on-meter-change new would go on in a "
                                               "report of its own)")
                                           .arg(deviceNumberText(e.to), deviceNumberText(e.from), e.report)));
                break;
            }
        });
        QObject::connect(&logger, &ReadingLogger::done, &events, [&] {
            if (allDone())
                QCoreApplication::exit(0);
        });
    }
    // A stop request ends the run between records; one that comes during a reading waits for it.
    QTimer stopWatch;
    QObject::connect(&stopWatch, &QTimer::timeout, &events, [&] {
        if (stopRequested)
            for (const auto& logger : loggers)
                logger->requestStop();
    });
    stopWatch.start(100);
    for (const auto& logger : loggers)
        logger->start();
    QCoreApplication::exec();

    for (std::size_t i = 0; i < publishers.size(); ++i) {
        // A run of one reading (cron) ends before its connection is up: the end connects and
        // waits for the broker to take what is left, for a bounded time.
        const qint64 unpublished = publishers[i]->stop(o.mqttWaitSeconds * 1000, ReadingPublisher::Flush::ConnectingFirst);
        if (unpublished > 0)
            printErr(whose(*loggers[i], Cli::tr("MQTT: %1 readings of the report not yet published; the next run with --mqtt publishes them")
                                            .arg(unpublished)));
    }
    long stored = 0, readings = 0;
    int status = 0;
    for (const auto& logger : loggers) {
        if (several)
            printErr(whose(*logger, Cli::tr("stored %1 of %2 readings in %3").arg(logger->stored()).arg(logger->readings()).arg(logger->reportPath())));
        stored += logger->stored();
        readings += logger->readings();
        status = std::max(status, static_cast<int>(logger->worst()));
    }
    printErr(Cli::tr("stored %1 of %2 readings").arg(stored).arg(readings));
    return status;
}

const Command logCommand("log", Usage, run);

}  // namespace
