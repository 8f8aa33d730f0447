/*
 * Turns a broker URL, or the [Mqtt] section of the settings file, into an MqttTarget. ParseMqttUrl
 * checks scheme, host, port and prefix in that order and stops at the first problem, whose text
 * goes to the caller only when it passed somewhere to put it. ReadMqttTarget reads the section,
 * parses its Url, then adds the user, CA file and discovery flag from the file and the password
 * from the environment. MqttCaFileProblem checks a CA file on its own.
 */
#include "publish/mqtt_target.h"

#include "platform/settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cstdlib>

namespace {

// Stores the text only when the caller gave a place for it; callers return nothing themselves
// after it.
bool fail(QString* problem, const QString& text)
{
    if (problem)
        *problem = text;
    return false;
}

}  // namespace

std::optional<MqttTarget> ParseMqttUrl(const QString& text, QString* problem)
{
    // StrictMode makes QUrl mark malformed input invalid instead of repairing it, so the isValid
    // check below catches it.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    MqttTarget t;
    t.url = text.trimmed();
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("mqtt") && scheme != QLatin1String("mqtts"))) {
        fail(problem, QCoreApplication::translate("Kelmora", "\"%1\" is no broker address of the form mqtt://HOST[:PORT]/PREFIX or mqtts://HOST[:PORT]/PREFIX").arg(text));
        return std::nullopt;
    }
    t.tls = scheme == QLatin1String("mqtts");
    t.host = url.host();
    if (t.host.isEmpty()) {
        fail(problem, QCoreApplication::translate("Kelmora", "\"%1\" names no broker host").arg(text));
        return std::nullopt;
    }
    t.port = url.port(t.tls ? 8883 : 1883);
    if (t.port <= 0 || t.port > 65535) {
        fail(problem, QStringLiteral("\"%1\" has no usable port").arg(text));
        return std::nullopt;
    }
    // A "#" would read as the start of a fragment; in a topic it is the wildcard of a filter.
    if (text.contains(QLatin1Char('#'))) {
        fail(problem, QCoreApplication::translate("Kelmora", "\"%1\": the prefix may not hold the wildcards \"+\" and \"#\"").arg(text));
        return std::nullopt;
    }
    // Credentials in the URL are refused, so the password can only come from the environment
    // variable.
    if (!url.userName().isEmpty() || !url.password().isEmpty() || url.hasQuery() || url.hasFragment()) {
        fail(problem, QCoreApplication::translate("Kelmora", "\"%1\": give the user with --mqtt-user or User=, the password in %2, and nothing after the prefix")
                          .arg(text, QString::fromLatin1(kMqttPasswordVariable)));
        return std::nullopt;
    }
    // Slashes at both ends are stripped: "/home/kel/" becomes "home/kel"; a "//" inside is still
    // refused below as an empty level.
    QString prefix = url.path(QUrl::FullyDecoded);
    while (prefix.startsWith(QLatin1Char('/')))
        prefix.remove(0, 1);
    while (prefix.endsWith(QLatin1Char('/')))
        prefix.chop(1);
    if (prefix.contains(QLatin1Char('+')) || prefix.contains(QLatin1Char('#')) || prefix.contains(QStringLiteral("//"))) {
        fail(problem, QCoreApplication::translate("Kelmora", "\"%1\": the prefix may not hold \"+\", \"#\" or an empty level").arg(text));
        return std::nullopt;
    }
    // Topics that start with "$" are the broker's own ($SYS/…): a client's publishes there are
    // refused or dropped, and the readings would count as sent.
    if (prefix.startsWith(QLatin1Char('$'))) {
        fail(problem, QCoreApplication::translate("Kelmora", "\"%1\": the prefix may not start with \"$\" (topics of the broker itself)").arg(text));
        return std::nullopt;
    }
    t.prefix = prefix.isEmpty() ? kDefaultMqttPrefix : prefix;
    return t;
}

QString MqttPasswordFromEnvironment()
{
    const char* value = std::getenv(kMqttPasswordVariable);
    return value ? QString::fromUtf8(value) : QString();
}

std::optional<MqttTarget> ReadMqttTarget(const ProfileFile& settings, QString* problem)
{
    const MqttSettings section = ReadMqttSettings(settings);
    // A blank Url means nothing is published, not a fault, so *problem is left untouched.
    if (section.url.trimmed().isEmpty())
        return std::nullopt;
    std::optional<MqttTarget> t = ParseMqttUrl(section.url, problem);
    if (!t)
        return std::nullopt;
    t->user = section.user;
    t->caFile = section.caFile;
    t->discovery = section.discovery;
    t->password = MqttPasswordFromEnvironment();
    return t;
}

QString MqttCaFileProblem(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QCoreApplication::translate("Kelmora", "%1: no such file").arg(path);
    if (!info.isFile())
        return QCoreApplication::translate("Kelmora", "%1: not a file").arg(path);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QCoreApplication::translate("Kelmora", "%1 cannot be read: %2").arg(path, f.errorString());
    // Only the first MiB is searched for the PEM marker; an empty result means the file can serve.
    if (!f.read(1 << 20).contains("-----BEGIN CERTIFICATE-----"))
        return QCoreApplication::translate("Kelmora", "%1 holds no certificate in PEM form (-----BEGIN CERTIFICATE-----)").arg(path);
    return QString();
}
