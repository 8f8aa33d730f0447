/*
 * Tests the INI-style profile file as ProfileFile reads and writes it, for three sections: Kel
 * (the meter's settings, with defaults and a parsing rule for each kind of value), Mqtt (the
 * broker settings) and Ports (the port overrides). Each test works on kelmora.ini in its own
 * temporary directory. Most tests compare the exact bytes written, so comments, blank lines,
 * unknown keys and other sections must come through every write unchanged. A write that the file
 * system refuses must throw SettingsFileError naming the path and leave the bytes as they were. A
 * parameterised suite pins where StandardErrorText adds a full stop.
 */
#include "platform/error_text.h"
#include "platform/settings.h"
#include "support/file_bytes.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

// Every test gets a new QTemporaryDir, so path() names a file that does not exist until write()
// creates it. Tests that never call write() therefore read a missing file.
class SettingsFileTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath(QStringLiteral("kelmora.ini")); }
    void write(const QByteArray& bytes) const { WriteFileBytes(path(), bytes); }
    QByteArray contents() const { return FileBytes(path()); }

    // QTemporaryDir deletes the directory and everything in it when the fixture is destroyed, so
    // no test sees another test's file.
    QTemporaryDir dir;
};

TEST_F(SettingsFileTest, NoFileGivesEveryDefault)
{
    // A missing file must read as a default-constructed KelSettings. The explicit checks after
    // this one pin each default, so changing a member initializer in KelSettings fails here.
    const KelSettings s = ReadKelSettings(ProfileFile(path()));
    EXPECT_EQ(s, KelSettings{});
    EXPECT_EQ(s.portIndex, 0);
    EXPECT_EQ(s.minHumidity, "+00,0");
    EXPECT_EQ(s.maxHumidity, "+99,9");
    EXPECT_EQ(s.minTemperature, "-40,0");
    EXPECT_EQ(s.maxTemperature, "+60,0");
    EXPECT_EQ(s.interval, "60");
    EXPECT_EQ(s.displayMode, DisplayMode::RelativeHumidity);
    EXPECT_EQ(s.humidityAxisMode, 2);
    EXPECT_EQ(s.temperatureAxisMode, 2);
    EXPECT_EQ(s.humidityAxisMin, "+00,0");
    EXPECT_EQ(s.humidityAxisMax, "100,0");
    EXPECT_EQ(s.temperatureAxisMin, "-50,0");
    EXPECT_EQ(s.temperatureAxisMax, "100,0");
    EXPECT_TRUE(s.colorChart);
    EXPECT_FALSE(s.usb);
}

TEST_F(SettingsFileTest, ValuesFollowTheirKindsRules)
{
    // The section and key names are written in other cases than the writer uses ("[KEL]",
    // "ortanel", "port"), so lookups must ignore case. A 0x prefix is read as hexadecimal: 0x1F
    // gives 31.
    write("[KEL]\nortanel=0x1F\nport=19\nIndic=258\nmodeRH=abc\nmodeT=3\ncolorChart=yes\nusb=2\n"
          "interval=abc\nminh=+  , \n");
    const KelSettings s = ReadKelSettings(ProfileFile(path()));
    EXPECT_EQ(s.ortanel, 31);
    EXPECT_EQ(s.portIndex, 19);
    // 258 is 0x102, and its low byte is 2, which the writer stores for AbsoluteHumidity (see
    // Indic=2 in the next test).
    EXPECT_EQ(s.displayMode, DisplayMode::AbsoluteHumidity);                    // low 8 bits of 258
    EXPECT_EQ(s.humidityAxisMode, 2);                   // not a number: the default
    EXPECT_EQ(s.temperatureAxisMode, 3);
    EXPECT_TRUE(s.colorChart);                // not a number: the default, true
    EXPECT_TRUE(s.usb);                       // any non-zero integer
    EXPECT_EQ(s.interval, "abc");             // texts are taken as they are
    // "+  , " keeps its inner blanks. Only the blank at the end of the line goes, which gives "+
    // ,".
    EXPECT_EQ(s.minHumidity, "+  ,");                // blanks at the end of a line are not kept
}

TEST_F(SettingsFileTest, WritesEveryKeyInOrderWithMaskBlanksAsZeros)
{
    KelSettings s;
    // portIndex is written as it stands, so -1 becomes Port=-1.
    s.portIndex = -1;
    s.minHumidity = "+12, ";
    s.maxHumidity = "+  , ";
    // Blanks inside a numeric mask are written as zeros: "+12, " becomes "+12,0", "+  , " becomes
    // "+00,0" and "-4 , " becomes "-40,0". interval is not a mask, so " 5" keeps its leading
    // blank.
    s.temperatureAxisMax = "-4 , ";
    s.interval = " 5";
    s.displayMode = DisplayMode::AbsoluteHumidity;
    s.colorChart = false;
    s.usb = true;
    ProfileFile file(path());
    WriteKelSettings(file, s);
    // Every key is written in one fixed order under "[Kel]". Ortanel is missing here because the
    // default value is not above zero.
    EXPECT_EQ(contents(),
              "[Kel]\nPort=-1\nminh=+12,0\nmaxh=+00,0\nmint=-40,0\nmaxt=+60,0\ninterval= 5\nIndic=2\n"
              "modeRH=2\nmodeT=2\nmin_RH=+00,0\nmax_RH=100,0\nmin_T=-50,0\nmax_T=-40,0\ncolorChart=0\nusb=1\n");
}

TEST_F(SettingsFileTest, OrtanelIsWrittenOnlyWhenAboveZero)
{
    // An ortanel of 0 or below must leave an Ortanel line that is already in the file untouched,
    // even a line that does not parse as a number.
    for (int value : {0, -3}) {
        write("[Kel]\nOrtanel=keep me\n");
        KelSettings s;
        s.ortanel = value;
        ProfileFile file(path());
        WriteKelSettings(file, s);
        EXPECT_EQ(file.readString("Kel", "Ortanel"), "keep me") << value;
    }
    write("[Kel]\nOrtanel=0x1F\n");
    ProfileFile file(path());
    // After a read followed by a write, the hexadecimal 0x1F comes back as the decimal "31". The
    // key list then equals SettingsKeys::order() exactly, so writing over existing keys adds no
    // duplicates.
    WriteKelSettings(file, ReadKelSettings(file));
    EXPECT_EQ(file.readString("Kel", "Ortanel"), "31");
    EXPECT_EQ(file.keys("Kel"), SettingsKeys::order());
}

TEST_F(SettingsFileTest, ARefusedWriteThrowsUnableToWriteWithThePath)
{
    write("[Kel]\nPort=4\n");
    // Making the file read-only for its owner makes the save fail. The check after the catch block
    // shows that the old bytes are left in place.
    QFile::setPermissions(path(), QFile::ReadOwner);
    ProfileFile file(path());
    try {
        WriteKelSettings(file, KelSettings{});
        FAIL() << "no error";
    } catch (const SettingsFileError& e) {
        EXPECT_EQ(e.message(), "Unable to write to " + path());
        // what() must carry the same text as message(), encoded as UTF-8, for code that only
        // catches std::exception.
        EXPECT_EQ(QString::fromUtf8(e.what()), e.message());
    }
    EXPECT_EQ(contents(), "[Kel]\nPort=4\n");
}

TEST_F(SettingsFileTest, KelValuesSurviveARoundTripAmongOtherLines)
{
    // The existing section is the lower-case "[kel]", which must be reused, not added a second
    // time. Port is replaced where it stands, and the unknown key "mine" and the comment stay
    // where they are.
    write("; Kelmora\n[Ports]\nCOM3=/dev/pts/4\n\n[kel]\n; thresholds\nPort=1\nmine=keep\n\n[Mqtt]\nUrl=x\n");
    KelSettings s;
    s.ortanel = 7;
    s.portIndex = 19;
    s.minHumidity = "+12,5";
    s.maxHumidity = "+80,0";
    s.minTemperature = "-05,0";
    s.maxTemperature = "+30,5";
    s.interval = "3600";
    s.displayMode = DisplayMode::DewPoint;
    s.humidityAxisMode = 0;
    s.temperatureAxisMode = 1;
    s.humidityAxisMin = "+10,0";
    s.humidityAxisMax = "090,0";
    s.temperatureAxisMin = "-20,0";
    s.temperatureAxisMax = "040,0";
    s.colorChart = false;
    s.usb = true;
    ProfileFile file(path());
    WriteKelSettings(file, s);
    EXPECT_EQ(ReadKelSettings(ProfileFile(path())), s);
    const QByteArray after = contents();
    // Keys that were not in the file go after the last line of the section and before the blank
    // line that ends it, so "[Mqtt]" still follows unchanged.
    EXPECT_TRUE(after.startsWith("; Kelmora\n[Ports]\nCOM3=/dev/pts/4\n\n[kel]\n; thresholds\nPort=19\nmine=keep\n"))
        << after.toStdString();
    EXPECT_TRUE(after.endsWith("\n[Mqtt]\nUrl=x\n")) << after.toStdString();
}

TEST_F(SettingsFileTest, MqttMissingKeysGiveTheirDefaults)
{
    EXPECT_EQ(ReadMqttSettings(ProfileFile(path())), MqttSettings{}) << "no file";
    write("[Kel]\nUrl=mqtt://not.here/x\n[Mqtt]\nUser=anna\n");
    const MqttSettings s = ReadMqttSettings(ProfileFile(path()));
    // A Url key under [Kel] must not be read as the broker's, because only the Mqtt section
    // counts.
    EXPECT_EQ(s.url, "") << "a key of another section is not the broker's";
    EXPECT_EQ(s.user, "anna");
    EXPECT_EQ(s.caFile, "");
    // An empty caFile and discovery on are the defaults for keys that are missing.
    EXPECT_TRUE(s.discovery);
}

TEST_F(SettingsFileTest, MqttValuesFollowTheirKindsRules)
{
    struct Case {
        const char* discovery;
        bool expected;
    };
    // Discovery: an integer, any non-zero one is on; anything else is the default, on.
    for (const Case c :
         {Case{"0", false}, Case{"1", true}, Case{"2", true}, Case{"0x0", false}, Case{"no", true}, Case{"", true}}) {
        SCOPED_TRACE(c.discovery);
        // The section and key names are in other cases again. Blanks around a value are cut, and
        // for the quoted CaFile the quotes are removed and the blanks inside them are cut as well.
        write(QByteArray("[MQTT]\nurl=  mqtt://broker.lan/museum \ncafile=\" \t/etc/ca.pem \"\nDISCOVERY=")
              + c.discovery + "\n");
        const MqttSettings s = ReadMqttSettings(ProfileFile(path()));
        EXPECT_EQ(s.url, "mqtt://broker.lan/museum");
        EXPECT_EQ(s.caFile, "/etc/ca.pem") << "blanks inside the quotes go too";
        EXPECT_EQ(s.discovery, c.expected);
    }
}

TEST_F(SettingsFileTest, MqttValuesSurviveARoundTripAmongOtherLines)
{
    write("[Kel]\nPort=2\n[Mqtt]\n; the broker\nUrl=mqtt://old/x\nQos=1\n[Ports]\nCOM1=/dev/pts/2\n");
    const MqttSettings s{"mqtts://broker.lan:8884/hall", "anna", "/etc/ssl/ca.pem", false};
    ProfileFile file(path());
    WriteMqttSettings(file, s);
    EXPECT_EQ(ReadMqttSettings(ProfileFile(path())), s);
    // Url is replaced in place and the unknown Qos line is kept. User, CaFile and Discovery are
    // added after Qos, before [Ports], and false is written as 0.
    EXPECT_EQ(contents(),
              "[Kel]\nPort=2\n[Mqtt]\n; the broker\nUrl=mqtts://broker.lan:8884/hall\nQos=1\nUser=anna\n"
              "CaFile=/etc/ssl/ca.pem\nDiscovery=0\n[Ports]\nCOM1=/dev/pts/2\n");
    EXPECT_EQ(MqttSettingsKeys::order(), (QStringList{"Url", "User", "CaFile", "Discovery"}));
}

TEST_F(SettingsFileTest, PortOverridesAreTheSectionsKeysWithAValue)
{
    EXPECT_TRUE(ReadPortOverrides(ProfileFile(path())).isEmpty()) << "no file";
    write(
        "[Kel]\nCOM2=/dev/not-a-port\n[PORTS]\ncom1=/dev/pts/7\nCOM3=\n; COM4=/dev/x\n\\\\.\\COM13 = \"/dev/serial/by-id/usb-a\"\n");
    const ProfileFile file(path());
    // Keys keep the case they have in the file ("com1"). COM3 has an empty value, so it is left
    // out of the map.
    const QMap<QString, QString> expected{{"com1", "/dev/pts/7"}, {"\\\\.\\COM13", "/dev/serial/by-id/usb-a"}};
    EXPECT_EQ(ReadPortOverrides(file), expected);
    // HasPortOverride ignores case ("COM1" finds "com1") and also counts a key that has no value.
    EXPECT_TRUE(HasPortOverride(file, "COM1"));
    EXPECT_TRUE(HasPortOverride(file, "COM3")) << "a line without a value is there, overriding nothing";
    EXPECT_FALSE(HasPortOverride(file, "COM2"));
    EXPECT_FALSE(HasPortOverride(file, "COM4"));
}

TEST_F(SettingsFileTest, PortOverridesAreWrittenInPlaceAndRemovedWhole)
{
    // COM2 is in the file twice, in two cases, with a comment line before the pair.
    write("; mine\n[Ports]\nCOM1=/dev/pts/1\n; by hand\ncom2=/dev/pts/2\nCOM2=/dev/pts/9\n\n[Kel]\nPort=1\n");
    ProfileFile file(path());
    WritePortOverride(file, "COM1", "/dev/ttyUSB3");
    WritePortOverride(file, "\\\\.\\COM20", "/dev/serial/by-id/usb-b");
    // Removal drops every line of the key in any case, here both com2 and COM2. The "; by hand"
    // comment and the blank line before [Kel] stay.
    RemovePortOverride(file, "COM2");
    const QMap<QString, QString> expected{{"COM1", "/dev/ttyUSB3"}, {"\\\\.\\COM20", "/dev/serial/by-id/usb-b"}};
    EXPECT_EQ(ReadPortOverrides(ProfileFile(path())), expected);
    EXPECT_EQ(contents(),
              "; mine\n[Ports]\nCOM1=/dev/ttyUSB3\n; by hand\n\\\\.\\COM20=/dev/serial/by-id/usb-b\n\n[Kel]\nPort=1\n");
}

TEST_F(SettingsFileTest, ARefusedWriteOfAnySectionThrowsAndChangesNothing)
{
    const QByteArray before = "[Kel]\nPort=4\n[Ports]\nCOM1=/dev/pts/1\n";
    write(before);
    QFile::setPermissions(path(), QFile::ReadOwner);
    ProfileFile file(path());
    // Each writer gets a name for SCOPED_TRACE so that a failure shows which section's write did
    // not throw.
    const std::pair<const char*, std::function<void()>> writes[] = {
        {"Mqtt", [&] { WriteMqttSettings(file, MqttSettings{}); }},
        {"map", [&] { WritePortOverride(file, "COM2", "/dev/pts/2"); }},
        {"unmap", [&] { RemovePortOverride(file, "COM1"); }},
    };
    for (const auto& [what, writeIt] : writes) {
        SCOPED_TRACE(what);
        try {
            writeIt();
            ADD_FAILURE() << "no error";
        } catch (const SettingsFileError& e) {
            EXPECT_EQ(e.message(), "Unable to write to " + path());
        }
        // The bytes are checked after every attempt, not only at the end. This is how the test
        // shows that no writer leaves a partial file behind.
        EXPECT_EQ(contents(), before);
    }
}

// Pairs a message with the exact text StandardErrorText must return for it.
struct ErrorTextCase {
    const char* message;
    const char* shown;
};

class StandardErrorTextTest : public ::testing::TestWithParam<ErrorTextCase> {};

// A full stop is added only when the last character's code is above '.'. So '/' (just above '.')
// gets one, and so do a digit or a Cyrillic letter. '.', '-', '!' and a blank are at or below '.',
// so they get none. An empty message stays empty.
TEST_P(StandardErrorTextTest, FullStopOnlyAfterCharactersAboveThePoint)
{
    EXPECT_EQ(StandardErrorText(QString::fromUtf8(GetParam().message)), QString::fromUtf8(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(
    Messages, StandardErrorTextTest,
    ::testing::Values(ErrorTextCase{"Axis Maximum Value must be >= Minimum", "Axis Maximum Value must be >= Minimum."},
                      ErrorTextCase{"Ошибка записи", "Ошибка записи."},
                      ErrorTextCase{"Unable to write to /opt/kelmora.ini", "Unable to write to /opt/kelmora.ini."},
                      ErrorTextCase{"Done.", "Done."}, ErrorTextCase{"Ends with blank ", "Ends with blank "},
                      ErrorTextCase{"Устройство не отвечает !", "Устройство не отвечает !"},
                      ErrorTextCase{"code 42", "code 42."}, ErrorTextCase{"dash-", "dash-"},
                      ErrorTextCase{"slash/", "slash/."}, ErrorTextCase{"", ""}));

}  // namespace
