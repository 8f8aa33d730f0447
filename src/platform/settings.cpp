#include "platform/settings.h"

#include <span>
#include <variant>

namespace {

// One key of a section: its name, the member of the section's values it holds, and the rules
// of its value.
template <class Values>
struct SettingsKey {
    const char* name;
    std::variant<int Values::*, DisplayMode Values::*, QString Values::*, bool Values::*> member;
    bool maskedText = false;       // a masked number field's text: untyped positions (blanks) written as zeros
    bool onlyWhenPositive = false;  // written only when above 0
    bool trimmed = false;           // read without the blanks (tabs and line breaks too) around it
};

// The keys of [Kel] in the order they are read and written.
const SettingsKey<KelSettings> kKelKeys[] = {
    {"Ortanel", &KelSettings::ortanel, false, true},
    {"Port", &KelSettings::portIndex},
    {"minh", &KelSettings::minHumidity, true},
    {"maxh", &KelSettings::maxHumidity, true},
    {"mint", &KelSettings::minTemperature, true},
    {"maxt", &KelSettings::maxTemperature, true},
    {"interval", &KelSettings::interval},
    {"Indic", &KelSettings::displayMode},
    {"modeRH", &KelSettings::humidityAxisMode},
    {"modeT", &KelSettings::temperatureAxisMode},
    {"min_RH", &KelSettings::humidityAxisMin, true},
    {"max_RH", &KelSettings::humidityAxisMax, true},
    {"min_T", &KelSettings::temperatureAxisMin, true},
    {"max_T", &KelSettings::temperatureAxisMax, true},
    {"colorChart", &KelSettings::colorChart},
    {"usb", &KelSettings::usb},
};

// The keys of [Mqtt] in the order they are read and written.
const SettingsKey<MqttSettings> kMqttKeys[] = {
    {"Url", &MqttSettings::url},
    {"User", &MqttSettings::user},
    {"CaFile", &MqttSettings::caFile, false, false, true},
    {"Discovery", &MqttSettings::discovery},
};

template <class... Visitors>
struct Overloaded : Visitors... {
    using Visitors::operator()...;
};
template <class... Visitors>
Overloaded(Visitors...) -> Overloaded<Visitors...>;

[[noreturn]] void refused(const ProfileFile& file)
{
    throw SettingsFileError(QStringLiteral("Unable to write to %1").arg(file.path()));
}

template <class Values>
QStringList keyNames(std::span<const SettingsKey<Values>> keys)
{
    QStringList names;
    for (const SettingsKey<Values>& k : keys)
        names << QString::fromLatin1(k.name);
    return names;
}

// Every key of the section in order; a missing key, or a value that is not an integer where
// one is expected, gives the default the values are made with.
template <class Values>
Values readSection(const ProfileFile& file, const QString& section, std::span<const SettingsKey<Values>> keys)
{
    const Values defaults;
    Values s;
    for (const SettingsKey<Values>& k : keys) {
        const QString key = QString::fromLatin1(k.name);
        std::visit(Overloaded{
                       [&](int Values::*m) { s.*m = file.readInteger(section, key, defaults.*m); },
                       [&](DisplayMode Values::*m) {
                           s.*m = DisplayMode(file.readInteger(section, key, int(defaults.*m)) & 0xFF);
                       },
                       [&](QString Values::*m) {
                           const QString value = file.readString(section, key, defaults.*m);
                           s.*m = k.trimmed ? value.trimmed() : value;
                       },
                       [&](bool Values::*m) { s.*m = file.readBool(section, key, defaults.*m); },
                   },
                   k.member);
    }
    return s;
}

// Every key of the section in order; stops at the first key the file refuses.
template <class Values>
void writeSection(ProfileFile& file, const QString& section, std::span<const SettingsKey<Values>> keys, const Values& s)
{
    for (const SettingsKey<Values>& k : keys) {
        const QString value = std::visit(
            Overloaded{
                [&](int Values::*m) { return QString::number(s.*m); },
                [&](DisplayMode Values::*m) { return QString::number(int(s.*m)); },
                [&](QString Values::*m) {
                    return k.maskedText ? QString(s.*m).replace(QLatin1Char(' '), QLatin1Char('0')) : s.*m;
                },
                [&](bool Values::*m) { return s.*m ? QStringLiteral("1") : QStringLiteral("0"); },
            },
            k.member);
        if (k.onlyWhenPositive && value.toInt() <= 0)
            continue;
        if (!file.writeString(section, QString::fromLatin1(k.name), value))
            refused(file);
    }
}

}  // namespace

const QStringList& SettingsKeys::order()
{
    static const QStringList keys = keyNames<KelSettings>(kKelKeys);
    return keys;
}

KelSettings ReadKelSettings(const ProfileFile& file)
{
    return readSection<KelSettings>(file, SettingsKeys::Section, kKelKeys);
}

void WriteKelSettings(ProfileFile& file, const KelSettings& s)
{
    writeSection<KelSettings>(file, SettingsKeys::Section, kKelKeys, s);
}

const QStringList& MqttSettingsKeys::order()
{
    static const QStringList keys = keyNames<MqttSettings>(kMqttKeys);
    return keys;
}

MqttSettings ReadMqttSettings(const ProfileFile& file)
{
    return readSection<MqttSettings>(file, MqttSettingsKeys::Section, kMqttKeys);
}

void WriteMqttSettings(ProfileFile& file, const MqttSettings& s)
{
    writeSection<MqttSettings>(file, MqttSettingsKeys::Section, kMqttKeys, s);
}

QMap<QString, QString> ReadPortOverrides(const ProfileFile& file)
{
    const QString& section = PortSettingsKeys::Section;
    QMap<QString, QString> overrides;
    for (const QString& key : file.keys(section)) {
        const QString device = file.readString(section, key);
        if (!device.isEmpty())
            overrides.insert(key, device);
    }
    return overrides;
}

bool HasPortOverride(const ProfileFile& file, const QString& name)
{
    return file.hasKey(PortSettingsKeys::Section, name);
}

void WritePortOverride(ProfileFile& file, const QString& name, const QString& device)
{
    if (!file.writeString(PortSettingsKeys::Section, name, device))
        refused(file);
}

void RemovePortOverride(ProfileFile& file, const QString& name)
{
    if (!file.removeKey(PortSettingsKeys::Section, name))
        refused(file);
}
