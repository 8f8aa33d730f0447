// One logger per meter: everything a reading goes through after the reading cycle. The
// logger owns the meter's session (a thread of its own, the port's mapping read at every
// opening), the schedule of its readings, the rule that a report holds one meter's readings,
// the durable append, the broker's publishing of what was appended, and the streaks of
// failures. It says what happened as events; its owner (kelmora-cli log) only presents them.
// Several meters are several loggers: one slow or dead meter never holds another up.
#pragma once

#include "device/port_names.h"
#include "logging/meter_reading.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class Clock;
class MeterSession;
class ReadingCycle;
class ReadingPublisher;
class SerialLine;
struct ReadingOutcome;

// What a reading of another meter than the report's does.
enum class OnMeterChange {
    Stop,       // nothing of it is stored, and the logger stops
    NewReport,  // it goes on in a report of the new meter's own (see ReportForMeter)
};

struct LoggerSettings {
    QString pool;
    QString report;           // the report the readings are meant for
    QString port;             // a listed name (mapped anew at every opening) or a device path
    bool usb = false;
    int intervalSeconds = 0;  // 0: one reading
    long count = -1;          // readings to take; -1: until stopped
    OnMeterChange onMeterChange = OnMeterChange::Stop;
};

// The worst that happened to a logger's readings, in the order of the command line's exit
// statuses (a later kind is the worse).
enum class LoggerFailure {
    None = 0,
    NoAnswer = 1,          // a reading not taken: no answer to the probe, or replies out of step
    CannotOpen = 2,        // the port could not be opened
    StoppedAnswering = 3,  // the meter stopped answering in the middle of a reading (the logger ends)
    NotStored = 4,         // a reading taken but not stored
    OtherMeter = 5,        // a reading of another meter than the report's (the logger ends)
};

struct LoggerEvent {
    enum class Kind {
        Stored,            // reading stored in report
        CannotOpen,        // the first failure to open the port of a streak (detail: the reason)
        OpensAgain,        // the port opened again after such a streak
        NoAnswer,          // the meter did not answer the probe
        OutOfStep,         // the replies came out of step: the reading was refused
        StoppedAnswering,  // the meter stopped answering mid-reading: the logger ends
        NotStored,         // the first reading of a streak that could not be stored (detail: why)
        StoredAgain,       // a reading stored after such a streak
        MeterChanged,      // `to` answered where `from` did; its readings go on in report
        OtherMeter,        // `to` answered where `from` did: nothing stored, the logger ends
    };
    Kind kind = Kind::Stored;
    MeterReading reading;
    QString report;  // the report file's path
    QString detail;
    uint16_t from = 0, to = 0;
};

class ReadingLogger : public QObject {
    Q_OBJECT
public:
    // The meter on a serial port whose listed names are mapped by `mapping` at every opening.
    ReadingLogger(LoggerSettings settings, std::function<PortNameMap()> mapping, QObject* parent = nullptr);
    // The meter on the given line, with the given clock (tests).
    ReadingLogger(LoggerSettings settings, std::unique_ptr<SerialLine> line, Clock& clock, QObject* parent = nullptr);
    ~ReadingLogger() override;

    // The broker the stored readings are published to (not owned; it outlives the logger's run).
    void setPublisher(ReadingPublisher* publisher) { publisher_ = publisher; }

    // The first reading at once, then one on every beat of the interval; a reading that takes
    // longer than the interval makes the next start right after it, never two at once.
    void start();
    // Ends the logger once the reading under way (if any) is over.
    void requestStop();

    bool isDone() const { return done_; }
    long readings() const { return cycles_; }
    long stored() const { return stored_; }
    LoggerFailure worst() const { return worst_; }
    const LoggerSettings& settings() const { return settings_; }
    // The report the readings go to now (another one after a change of meter).
    QString reportName() const { return report_; }
    QString reportPath() const;

signals:
    void event(const LoggerEvent& e);
    // The logger has ended: its count is reached, it was asked to stop, or its meter stopped
    // answering or changed.
    void done();

private:
    void startReading();
    void readingFinished(const ReadingOutcome& outcome);
    void storeReading(const MeterReading& reading);
    void failed(LoggerFailure kind);
    void finish();
    void say(LoggerEvent::Kind kind, const MeterReading& reading = {}, const QString& detail = {});

    LoggerSettings settings_;
    QString report_;
    std::optional<uint16_t> reportMeter_;  // the meter report_ holds, once looked up
    bool reportMeterKnown_ = false;
    std::unique_ptr<MeterSession> session_;
    std::unique_ptr<ReadingCycle> cycle_;
    ReadingPublisher* publisher_ = nullptr;
    QTimer next_;
    QElapsedTimer schedule_;
    qint64 due_ = 0;
    long cycles_ = 0, stored_ = 0;
    LoggerFailure worst_ = LoggerFailure::None;
    bool openFailing_ = false, appendFailing_ = false;
    bool stopRequested_ = false, done_ = false;
};
