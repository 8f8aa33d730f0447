/*
 * Runs one meter's readings on a timer. start() defers the first startReading to the event loop;
 * each ReadingCycle result reaches readingFinished. There the outcome becomes events and a failure
 * rank, a taken reading is stored, and the logger either finishes or arms the single-shot timer
 * for the next beat. storeReading keeps a report to one serial number, stopping or switching
 * report on a change, then appends and informs the publisher. The done_ flag makes late timer or
 * cycle signals do nothing once finish() has run, so done() is emitted at most once.
 */
#include "logger/reading_logger.h"

#include "device/meter_session.h"
#include "device/serial_port.h"
#include "logging/reading_cycle.h"
#include "logging/report_file_error.h"
#include "logging/report_meter.h"
#include "logging/report_pool.h"
#include "platform/clock.h"
#include "publish/reading_publisher.h"

#include <QDir>

#include <algorithm>

ReadingLogger::ReadingLogger(LoggerSettings settings, std::function<PortNameMap()> mapping, QObject* parent)
    : ReadingLogger(std::move(settings), std::make_unique<SerialPort>(std::move(mapping)), SystemClock::instance(), parent)
{
}

ReadingLogger::ReadingLogger(LoggerSettings settings, std::unique_ptr<SerialLine> line, Clock& clock, QObject* parent)
    : QObject(parent),
      settings_(std::move(settings)),
      report_(settings_.report),
      session_(std::make_unique<MeterSession>(std::move(line), clock)),
      cycle_(std::make_unique<ReadingCycle>(*session_))
{
    // Single-shot: the next reading is armed only from readingFinished, after the previous cycle
    // ends, so two cycles never overlap.
    next_.setSingleShot(true);
    connect(&next_, &QTimer::timeout, this, &ReadingLogger::startReading);
    connect(cycle_.get(), &ReadingCycle::finished, this, &ReadingLogger::readingFinished);
}

ReadingLogger::~ReadingLogger() = default;

QString ReadingLogger::reportPath() const
{
    // Built from report_, so the path follows a change of report after a change of meter.
    return QDir::cleanPath(WorkingReportPath(settings_.pool, report_));
}

void ReadingLogger::start()
{
    // due_ counts milliseconds on this elapsed timer; the first reading is due at 0.
    schedule_.start();
    due_ = 0;
    QTimer::singleShot(0, this, &ReadingLogger::startReading);
}

void ReadingLogger::requestStop()
{
    stopRequested_ = true;
    // With a cycle under way, finish() comes later from readingFinished, which checks
    // stopRequested_.
    if (!done_ && !cycle_->running())
        finish();
}

void ReadingLogger::startReading()
{
    if (done_)
        return;
    if (stopRequested_) {
        finish();
        return;
    }
    // cycles_ counts readings started, whatever their outcome, and is what settings_.count limits.
    ++cycles_;
    cycle_->start(settings_.port, settings_.usb);
}

void ReadingLogger::say(LoggerEvent::Kind kind, const MeterReading& reading, const QString& detail)
{
    LoggerEvent e;
    e.kind = kind;
    e.reading = reading;
    e.report = reportPath();
    e.detail = detail;
    emit event(e);
}

void ReadingLogger::failed(LoggerFailure kind)
{
    // The enum's order ranks failures. For example, NoAnswer (1) then NotStored (4) gives 4, and a
    // later CannotOpen (2) leaves it at 4.
    worst_ = std::max(worst_, kind);
}

void ReadingLogger::readingFinished(const ReadingOutcome& outcome)
{
    if (done_)
        return;
    // Any outcome other than CannotOpen ends an open-failure streak, even a failed reading.
    if (outcome.kind != ReadingOutcome::Kind::CannotOpen && openFailing_) {
        openFailing_ = false;
        say(LoggerEvent::Kind::OpensAgain);
    }
    switch (outcome.kind) {
    case ReadingOutcome::Kind::CannotOpen:
        // Said once per streak: a busy or missing port fails at every tick.
        if (!openFailing_)
            say(LoggerEvent::Kind::CannotOpen, {}, outcome.detail);
        openFailing_ = true;
        failed(LoggerFailure::CannotOpen);
        break;
    case ReadingOutcome::Kind::NoAnswer:
        say(LoggerEvent::Kind::NoAnswer);
        failed(LoggerFailure::NoAnswer);
        break;
    case ReadingOutcome::Kind::OutOfStep:
        say(LoggerEvent::Kind::OutOfStep);
        failed(LoggerFailure::NoAnswer);
        break;
    case ReadingOutcome::Kind::StoppedAnswering:
        say(LoggerEvent::Kind::StoppedAnswering);
        failed(LoggerFailure::StoppedAnswering);
        finish();
        return;
    case ReadingOutcome::Kind::Taken:
        storeReading(outcome.reading);
        // A reading of another meter with OnMeterChange::Stop has already finished the logger.
        if (done_)
            return;
        break;
    }
    // With count 3, the third cycle's result gives cycles_ 3 and ends the logger; interval 0 ends
    // it after the first reading.
    if (stopRequested_ || (settings_.count >= 0 && cycles_ >= settings_.count) || settings_.intervalSeconds == 0) {
        finish();
        return;
    }
    // Readings start on the interval's beat; one longer than the interval makes the next start
    // right after it.
    due_ += qint64(settings_.intervalSeconds) * 1000;
    const qint64 now = schedule_.elapsed();
    // With interval 10 s and a reading ending at 23000 ms, due_ becomes 20000, is raised to 23000,
    // and the next reading starts at once; the beat after that falls at 33000.
    if (due_ < now)
        due_ = now;
    next_.start(std::chrono::milliseconds(due_ - now));
}

void ReadingLogger::storeReading(const MeterReading& reading)
{
    try {
        // The report holds one meter's readings: the first reading of a new or empty report
        // fixes its meter; a reading of another one is never mixed in. The meter is looked up
        // once per report; this logger is the one that records it from then on.
        if (!reportMeterKnown_) {
            // An empty result means the report holds no meter yet, so this reading's meter will
            // fix it.
            reportMeter_ = ReportMeter(settings_.pool, report_);
            reportMeterKnown_ = true;
        }
        if (reportMeter_ && *reportMeter_ != reading.serialNumber) {
            LoggerEvent e;
            e.reading = reading;
            e.from = *reportMeter_;
            e.to = reading.serialNumber;
            if (settings_.onMeterChange == OnMeterChange::Stop) {
                e.kind = LoggerEvent::Kind::OtherMeter;
                e.report = reportPath();
                emit event(e);
                failed(LoggerFailure::OtherMeter);
                finish();
                return;
            }
            // The new report may already hold this meter, hold none, or be looked up afresh.
            report_ = ReportForMeter(settings_.pool, settings_.report, reading.serialNumber);
            reportMeter_ = ReportMeter(settings_.pool, report_);
            e.kind = LoggerEvent::Kind::MeterChanged;
            e.report = reportPath();
            emit event(e);
        }
        // True when the report has no meter yet or it was just switched; the meter is written once
        // per report.
        if (reportMeter_ != reading.serialNumber) {
            SetReportMeter(settings_.pool, report_, reading.serialNumber);
            reportMeter_ = reading.serialNumber;
        }
        // The broker is told after the record is on the disk; it never holds logging up.
        if (publisher_)
            publisher_->follow(reportPath());
        AppendRecord(settings_.pool, report_, reading.record());
        if (publisher_)
            publisher_->readingStored(reading.serialNumber, reading.dt, reading.utcOffsetSeconds);
        ++stored_;
        if (appendFailing_)
            say(LoggerEvent::Kind::StoredAgain, reading);
        appendFailing_ = false;
        say(LoggerEvent::Kind::Stored, reading);
    } catch (const ReportFileError& e) {
        // Said once per streak, so a full disk does not flood the output.
        if (!appendFailing_)
            say(LoggerEvent::Kind::NotStored, reading, e.text());
        // Any ReportFileError in the block lands here, including from looking up or setting the
        // report's meter.
        appendFailing_ = true;
        failed(LoggerFailure::NotStored);
    }
}

void ReadingLogger::finish()
{
    if (done_)
        return;
    done_ = true;
    // Cancels a pending beat so no further startReading runs.
    next_.stop();
    emit done();
}
