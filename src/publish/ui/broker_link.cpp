/*
 * Shows the state of broker publishing in a permanent status bar label. start reads the broker
 * target from the settings profile, checks any CA file, and creates a publisher. The publisher's
 * events become Russian status text that a shared Relay queues to the label. follow, readingStored
 * and reportMoved pass on to the publisher only while one exists. The Relay's pointer to the label
 * is cleared under its mutex when either the label or the link goes, so a late event from the
 * publisher's thread is dropped.
 */
#include "publish/ui/broker_link.h"

#include "logging/meter_reading.h"
#include "platform/profile_file.h"
#include "publish/reading_publisher.h"

#include <QLabel>
#include <QPointer>
#include <QStatusBar>

#include <mutex>

// Carries the publisher's events from its thread to the field; the link cuts it when it goes,
// so an event that comes late reaches nothing.
struct BrokerLink::Relay {
    std::mutex mutex;
    QLabel* field = nullptr;

    void show(const QString& text)
    {
        // The lock keeps the check and the queued call together, so the destroyed handler or the
        // destructor cannot clear the field between them.
        std::lock_guard lock(mutex);
        if (field)
            QMetaObject::invokeMethod(field, [f = field, text] { f->setText(text); f->setToolTip(text); },
                                      Qt::QueuedConnection);
    }
};

namespace {

// Example: Connected with again set and backlog 5 gives the "restored" text naming url and 5; with
// again unset it gives the plain "being sent" text.
QString eventText(const QString& url, const PublisherEvent& e)
{
    switch (e.kind) {
    case PublisherEvent::Kind::Connected:
        return e.again ? QStringLiteral("MQTT: связь с брокером %1 восстановлена, отправляются показания: %2")
                             .arg(url)
                             .arg(e.backlog)
                       : QStringLiteral("MQTT: показания отправляются на %1").arg(url);
    case PublisherEvent::Kind::Failing:
        return QStringLiteral("MQTT: брокер %1 недоступен (%2). Показания сохраняются в отчет и будут отправлены позже")
            .arg(url, e.detail);
    case PublisherEvent::Kind::PositionDamaged:
        return QStringLiteral("MQTT: файл позиции отправки %1 поврежден; показания с %2 отправляются снова")
            .arg(e.detail, e.since.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    case PublisherEvent::Kind::Refused:
        return QStringLiteral("MQTT: брокер %1 не принимает %2. Показания сохраняются в отчет и будут отправлены, когда брокер их примет")
            .arg(url, e.detail);
    case PublisherEvent::Kind::PositionNotWritten:
        return QStringLiteral("MQTT: позиция отправки не сохраняется (%1)").arg(e.detail);
    }
    // Reached only when kind holds a value outside the listed cases; gives empty text.
    return QString();
}

}  // namespace

BrokerLink::BrokerLink(QStatusBar* statusBar, QObject* parent)
    : QObject(parent), field_(new QLabel(statusBar)), relay_(std::make_shared<Relay>())
{
    field_->setObjectName(QStringLiteral("MqttStatus"));
    // The broker's reasons and the report's name are shown as they are, never as markup.
    field_->setTextFormat(Qt::PlainText);
    // A long reason never widens the window: the field gives way and its tip holds the whole text.
    field_->setMinimumWidth(1);
    statusBar->addPermanentWidget(field_);
    relay_->field = field_;
    // The field may go before the link (it belongs to the status bar).
    connect(field_, &QObject::destroyed, this, [relay = relay_] {
        std::lock_guard lock(relay->mutex);
        relay->field = nullptr;
    });
}

BrokerLink::~BrokerLink()
{
    {
        std::lock_guard lock(relay_->mutex);
        // Cleared before stop so any event the publisher raises while stopping reaches nothing.
        relay_->field = nullptr;
    }
    stop();
}

void BrokerLink::start(const QString& settingsFile)
{
    start(settingsFile, PublisherTimings{});
}

void BrokerLink::start(const QString& settingsFile, const PublisherTimings& timings)
{
    // A restart first stops any running publisher, so at most one publisher exists.
    stop();
    QString problem;
    const std::optional<MqttTarget> target = ReadMqttTarget(ProfileFile(settingsFile), &problem);
    if (!target) {
        // An absent target with no problem text clears the field rather than showing an error.
        field_->setText(problem.isEmpty() ? QString() : QStringLiteral("MQTT: адрес брокера в kelmora.ini не годится: %1").arg(problem));
        field_->setToolTip(field_->text());
        return;
    }
    // A CaFile is checked only when set; with a non-TLS URL it is rejected outright, and no
    // publisher is created.
    if (!target->caFile.isEmpty()) {
        const QString caProblem = target->tls ? MqttCaFileProblem(target->caFile)
                                              : QStringLiteral("он нужен только адресу mqtts://");
        if (!caProblem.isEmpty()) {
            field_->setText(QStringLiteral("MQTT: файл удостоверяющего центра CaFile в kelmora.ini не годится: %1").arg(caProblem));
            field_->setToolTip(field_->text());
            return;
        }
    }
    // The callback holds its own copy of the shared Relay and the URL, so it stays usable on the
    // publisher's thread even after the link is gone.
    const std::shared_ptr<Relay> relay = relay_;
    const QString url = target->url;
    publisher_ = std::make_unique<ReadingPublisher>(
        *target, [relay, url](const PublisherEvent& e) { relay->show(eventText(url, e)); }, timings);
}

void BrokerLink::follow(const QString& reportPath)
{
    if (publisher_)
        publisher_->follow(reportPath);
}

void BrokerLink::readingStored(const MeterReading& reading)
{
    if (publisher_)
        publisher_->readingStored(reading.serialNumber, reading.dt, reading.utcOffsetSeconds);
}

void BrokerLink::reportMoved(const QString& fromPath, const QString& toPath)
{
    if (publisher_)
        publisher_->reportMoved(fromPath, toPath);
}

void BrokerLink::stop()
{
    if (publisher_) {
        // The publisher is told to stop, with 1000 as its limit, before it is released.
        publisher_->stop(1000);
        publisher_.reset();
    }
}
