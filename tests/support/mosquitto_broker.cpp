/*
 * Runs a private Mosquitto broker process for a test and collects what a libmosquitto client
 * receives from it. The constructor writes a config into the temporary directory: a loopback
 * listener on a free port, persistence, and optionally a certificate made by openssl, a password
 * file and an access list. It then calls start(), which launches the process and polls the port
 * until it accepts a connection; when any step fails, problem_ says why. TestSubscriber runs
 * libmosquitto's network loop on its own thread. Its callbacks fill messages_ and subscribed_
 * under mutex_, and the waiting methods poll these from the test's thread.
 */
#include "support/mosquitto_broker.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <mosquitto.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const char* kBroker = "/usr/sbin/mosquitto";
const char* kPasswd = "/usr/bin/mosquitto_passwd";

// True when a TCP connect to the loopback port succeeds, that is, when something listens there;
// the socket is closed either way.
bool portAnswers(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

// Binding to port 0 lets the system pick an unused port, which getsockname reads back; the socket
// is closed before returning, so nothing listens there afterwards.
int FreeLocalPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = 0;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

MosquittoBroker::MosquittoBroker(const QString& user, const QString& password, bool tls, const QByteArray& acl,
                                 const QString& certificateHost)
    : tls_(tls)
{
    if (!QFileInfo(QString::fromLatin1(kBroker)).isExecutable()) {
        problem_ = QStringLiteral("mosquitto is not installed (%1 missing); scripts/setup installs it").arg(QLatin1String(kBroker));
        return;
    }
    // The port is chosen once, here; stop() and a later start() keep it, so a restarted broker
    // answers at the same url().
    port_ = FreeLocalPort();
    QDir d(dir_.path());
    QByteArray conf = "listener " + QByteArray::number(port_) + " 127.0.0.1\n"
                      "persistence true\n"
                      "persistence_location " + QFile::encodeName(d.path()) + "/\n"
                      "log_dest stderr\n";
    // Started by root, the broker would drop to the user "mosquitto", who may not read the
    // test's private directory.
    if (const passwd* me = ::getpwuid(::getuid()))
        conf += "user " + QByteArray(me->pw_name) + "\n";
    if (tls) {
        in_addr address{};
        const bool isAddress = ::inet_pton(AF_INET, certificateHost.toLatin1().constData(), &address) == 1;
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=" + certificateHost,
                       "-addext",
                       QStringLiteral("subjectAltName=%1:%2").arg(isAddress ? QStringLiteral("IP") : QStringLiteral("DNS"), certificateHost),
                       "-keyout", d.filePath("key.pem"), "-out", certificatePath()});
        // A process that never started also fails waitForFinished, so a missing openssl ends here
        // with problem_ set.
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
            problem_ = QStringLiteral("openssl made no certificate (scripts/setup installs openssl): %1")
                           .arg(QString::fromLocal8Bit(openssl.readAllStandardError()));
            return;
        }
        conf += "certfile " + QFile::encodeName(certificatePath()) + "\nkeyfile " + QFile::encodeName(d.filePath("key.pem")) + "\n";
    }
    if (user.isEmpty()) {
        conf += "allow_anonymous true\n";
    } else {
        const QString file = d.filePath(QStringLiteral("passwords"));
        // mosquitto_passwd -b writes into an existing file, so an empty one is created first.
        QFile(file).open(QIODevice::WriteOnly);
        QProcess p;
        p.start(QString::fromLatin1(kPasswd), {QStringLiteral("-b"), file, user, password});
        if (!p.waitForFinished(10000) || p.exitCode() != 0) {
            problem_ = QStringLiteral("mosquitto_passwd failed: %1").arg(QString::fromLocal8Bit(p.readAllStandardError()));
            return;
        }
        conf += "allow_anonymous false\npassword_file " + QFile::encodeName(file) + "\n";
    }
    // The test is isNull rather than isEmpty: an empty but non-null list still writes an acl file,
    // and changeAcl needs that file to exist.
    if (!acl.isNull()) {
        QFile list(d.filePath(QStringLiteral("acl")));
        list.open(QIODevice::WriteOnly);
        list.write(acl);
        conf += "acl_file " + QFile::encodeName(list.fileName()) + "\n";
    }
    QFile f(d.filePath(QStringLiteral("mosquitto.conf")));
    f.open(QIODevice::WriteOnly);
    f.write(conf);
    f.close();
    process_.setProgram(QString::fromLatin1(kBroker));
    process_.setArguments({QStringLiteral("-c"), f.fileName()});
    // Output is merged and appended to broker.log, so the logs of the first start and of every
    // restart stay in one file.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardOutputFile(d.filePath(QStringLiteral("broker.log")), QIODevice::Append);
    if (!start())
        problem_ = QStringLiteral("mosquitto does not listen on port %1").arg(port_);
}

MosquittoBroker::~MosquittoBroker()
{
    stop();
}

QString MosquittoBroker::url(const QString& prefix) const
{
    return QStringLiteral("%1://127.0.0.1:%2/%3").arg(tls_ ? "mqtts" : "mqtt").arg(port_).arg(prefix);
}

QString MosquittoBroker::certificatePath() const
{
    return QDir(dir_.path()).filePath(QStringLiteral("cert.pem"));
}

bool MosquittoBroker::changeAcl(const QByteArray& acl)
{
    QFile list(QDir(dir_.path()).filePath(QStringLiteral("acl")));
    // The file exists only for a broker made with an acl; without one the config names no
    // acl_file, and this returns false.
    if (!list.exists() || !list.open(QIODevice::WriteOnly))
        return false;
    list.write(acl);
    list.close();
    // The broker reads its access list again on SIGHUP, keeping its connections.
    return process_.state() == QProcess::Running && ::kill(pid_t(process_.processId()), SIGHUP) == 0;
}

// Waits up to 5 s for the process to start, then up to 5 s more, polling every 20 ms, for the port
// to answer. A broker that exits early, for example over a bad config, ends the wait at once with
// false.
bool MosquittoBroker::start()
{
    process_.start();
    if (!process_.waitForStarted(5000))
        return false;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 5000) {
        if (portAnswers(port_))
            return true;
        if (process_.state() != QProcess::Running)
            return false;
        QThread::msleep(20);
    }
    return false;
}

// terminate sends SIGTERM so the broker can save its persistent sessions; only after 5 s without
// an exit is it killed, with 2 s more to end.
void MosquittoBroker::stop()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(2000);
    }
}

TestSubscriber::TestSubscriber(int port, const QString& topicFilter, const QString& clientId, const QString& user,
                               const QString& password)
    : filter_(topicFilter)
{
    mosquitto_lib_init();
    // The false turns clean sessions off, so the broker keeps this clientId's subscription and
    // queued QoS 1 messages across disconnects; this is passed as the userdata the static
    // callbacks receive.
    client_ = mosquitto_new(clientId.toUtf8().constData(), false, this);
    if (!user.isEmpty())
        mosquitto_username_pw_set(client_, user.toUtf8().constData(), password.toUtf8().constData());
    mosquitto_connect_callback_set(client_, onConnect);
    mosquitto_message_callback_set(client_, onMessage);
    mosquitto_subscribe_callback_set(client_, onSubscribe);
    // Reconnects every second without backoff, driven by the thread that mosquitto_loop_start
    // runs, with a keepalive of 5 s on the connection.
    mosquitto_reconnect_delay_set(client_, 1, 1, false);
    mosquitto_connect(client_, "127.0.0.1", port, 5);
    mosquitto_loop_start(client_);
}

TestSubscriber::~TestSubscriber()
{
    mosquitto_disconnect(client_);
    mosquitto_loop_stop(client_, true);
    mosquitto_destroy(client_);
}

// Subscribes again on each successful connect (rc 0), so a reconnect after a broker restart renews
// the QoS 1 subscription.
void TestSubscriber::onConnect(mosquitto* m, void* self, int rc)
{
    auto* s = static_cast<TestSubscriber*>(self);
    if (rc == 0)
        mosquitto_subscribe(m, nullptr, s->filter_.toUtf8().constData(), 1);
}

void TestSubscriber::onSubscribe(mosquitto*, void* self, int, int, const int*)
{
    auto* s = static_cast<TestSubscriber*>(self);
    std::lock_guard lock(s->mutex_);
    s->subscribed_ = true;
}

void TestSubscriber::onMessage(mosquitto*, void* self, const mosquitto_message* m)
{
    auto* s = static_cast<TestSubscriber*>(self);
    std::lock_guard lock(s->mutex_);
    // The message belongs to the library, so topic and payload are copied before the callback
    // returns.
    s->messages_.push_back({QString::fromUtf8(m->topic),
                            QByteArray(static_cast<const char*>(m->payload), m->payloadlen), m->retain});
}

// Polls every 10 ms. subscribed_ is never cleared, so after a reconnect this returns true at once.
bool TestSubscriber::waitUntilSubscribed(int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        {
            std::lock_guard lock(mutex_);
            if (subscribed_)
                return true;
        }
        QThread::msleep(10);
    }
    return false;
}

// Returns a copy taken under the lock, so the caller can read it while the network thread keeps
// appending.
QList<ReceivedMessage> TestSubscriber::messages()
{
    std::lock_guard lock(mutex_);
    return messages_;
}

QList<ReceivedMessage> TestSubscriber::waitFor(const std::function<bool(const QList<ReceivedMessage>&)>& done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        // done is checked before the deadline, and the same list is returned on timeout, so
        // callers must check the result themselves.
        const QList<ReceivedMessage> now = messages();
        if (done(now) || t.elapsed() >= timeoutMs)
            return now;
        QThread::msleep(20);
    }
}

// Keeps only the payloads of topics ending in "/reading", in order of arrival.
QList<QByteArray> ReadingPayloads(const QList<ReceivedMessage>& messages)
{
    QList<QByteArray> out;
    for (const ReceivedMessage& m : messages)
        if (m.topic.endsWith(QLatin1String("/reading")))
            out.push_back(m.payload);
    return out;
}
