// The connection check, the detection and the choice of the port through the real window,
// with meters on a scripted line and virtual time.
#include "support/fake_dialogs.h"
#include "support/gui_helpers.h"
#include "app/main_window.h"
#include "app/program.h"
#include "device/com_error.h"
#include "meter_model.h"
#include "support/meter_window_fixture.h"
#include "support/virtual_clock.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <map>
#include <memory>

using PortSelection = MeterWindowFixture;

TEST_F(PortSelection, SuccessfulCheckShowsTheMeterAndSwitchesTheReportFunctionsOn)
{
    // The serial number 0x00FF shows as four hex digits, and both values show "--.-" until a
    // reading is taken.
    addMeter("COM1", MeterConfig{.serialNumber = 0x00FF});
    mainControls().connectAction()->trigger();
    settle();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(readingControls().meterNumber()->text(), "00FF");
    EXPECT_EQ(readingControls().humidityValue()->text(), "--.-");
    EXPECT_EQ(readingControls().temperatureValue()->text(), "--.-");
    EXPECT_FALSE(form().readingPanel().isHidden());
    EXPECT_EQ(enabledReportActions(), 7);  // the six designed ones and the climate analysis
    // Lines up, about one second of settling, lines down, the filler, closed.
    EXPECT_GE(clock.elapsed(), 1000);
    // After the check the line is closed, and the filler goes out as 100 single-byte writes logged
    // "Write 1 nowait", none through WriteByte.
    EXPECT_FALSE(line->Active());
    EXPECT_EQ(line->count("WriteByte"), 0);
    EXPECT_EQ(line->log().count("Write 1 nowait"), 100);
    EXPECT_EQ(line->log().back(), "Close");
}

TEST_F(PortSelection, FailedCheckHidesThePanelAndSaysSo)
{
    addMeter("COM1");
    mainControls().connectAction()->trigger();
    settle();
    ASSERT_FALSE(form().readingPanel().isHidden());
    // Swapping in a silent meter on the same port makes the second check fail where the first
    // succeeded, so the test sees the panel and the report actions being taken back.
    line->meters.at("COM1") = MeterModel(MeterConfig{.silent = true});
    mainControls().connectAction()->trigger();
    settle();
    EXPECT_EQ(dialogs.texts(FakeDialogs::Kind::Message), QStringList{"Невозможно установить связь !"});
    EXPECT_TRUE(form().readingPanel().isHidden());
    EXPECT_EQ(enabledReportActions(), 0);
    EXPECT_FALSE(line->Active());
}

TEST_F(PortSelection, PortThatCannotBeOpenedEndsTheCheck)
{
    // No meter is added, so COM1 cannot be opened; an elapsed time of 0 shows the check stops
    // before the one-second wait and the probe.
    mainControls().connectAction()->trigger();
    settle();
    EXPECT_EQ(dialogs.texts(FakeDialogs::Kind::Error), QStringList{"Невозможно открыть порт"});
    EXPECT_TRUE(form().readingPanel().isHidden());
    EXPECT_EQ(clock.elapsed(), 0) << "no settling wait, no probe";
}

TEST_F(PortSelection, DetectionSkipsASilentPortAndFindsTheMeter)
{
    addMeter("COM3");
    addMeter("COM5", MeterConfig{.silent = true});
    // The silent COM5 is asked 10 times and passed over without an error dialog, and the found
    // COM3 is left open with the port box disabled.
    connectionControls().manualButton()->click();
    connectionControls().detectButton()->click();
    EXPECT_EQ(dialogs.texts(FakeDialogs::Kind::Message), QStringList{"Прибор найден на COM3"});
    EXPECT_EQ(connectionControls().portBox()->currentText(), "COM3");
    EXPECT_FALSE(connectionControls().portBox()->isEnabled());
    EXPECT_TRUE(line->Active()) << "the found port stays open";
    EXPECT_EQ(line->meters.at("COM5").requests(), 10);
    EXPECT_TRUE(form().readingPanel().isHidden()) << "detection does not touch the reading panel";
    EXPECT_TRUE(dialogs.texts(FakeDialogs::Kind::Error).isEmpty()) << "missing candidates are skipped silently";
}

TEST_F(PortSelection, DetectionWithoutAMeterSelectsTheRememberedPortAgain)
{
    // Index 4 is the port that reads "COM5"; with no meter anywhere, detection ends with that port
    // selected again and its line closed.
    connectionControls().portBox()->setCurrentIndex(4);
    connectionControls().detectButton()->click();
    EXPECT_EQ(dialogs.texts(FakeDialogs::Kind::Message),
              QStringList{"Невозможно автоматически обнаружить устройство !\n\r"
                          "Проверьте еще раз все соединения и повторите попытку."});
    EXPECT_EQ(connectionControls().portBox()->currentText(), "COM5");
    EXPECT_EQ(line->DeviceName(), "COM5");
    EXPECT_FALSE(line->Active());
}

TEST_F(PortSelection, TypingIntoThePortBoxTriesEveryPrefix)
{
    addMeter("COM3");
    connectionControls().manualButton()->click();
    QLineEdit* edit = connectionControls().portBox()->lineEdit();
    edit->clear();
    edit->setFocus();
    // Each keystroke tries the text typed so far as a port: C, CO and COM each fail with an error,
    // and COM3 opens and stays open.
    for (const QChar c : QStringLiteral("COM3"))
        gui::typeText(edit, QString(c));
    EXPECT_EQ(dialogs.texts(FakeDialogs::Kind::Error).size(), 3) << "C, CO and COM cannot be opened";
    EXPECT_TRUE(line->Active());
    EXPECT_EQ(line->DeviceName(), "COM3");
}

TEST_F(PortSelection, ATypedDevicePathIsTriedOnEnterOrWhenLeavingTheBox)
{
    addMeter("/dev/ttyUSB3");
    connectionControls().manualButton()->click();
    QLineEdit* edit = connectionControls().portBox()->lineEdit();
    // The window must be active before focus changes take effect; a typed path is not tried
    // keystroke by keystroke, only on Return.
    ASSERT_TRUE(gui::waitActive(&form()));
    edit->clear();
    edit->setFocus();
    gui::typeText(edit, "/dev/ttyUSB3");
    EXPECT_TRUE(dialogs.texts(FakeDialogs::Kind::Error).isEmpty()) << "no prefix is tried";
    EXPECT_FALSE(line->Active());
    gui::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(dialogs.texts(FakeDialogs::Kind::Error).isEmpty());
    EXPECT_TRUE(line->Active());
    EXPECT_EQ(line->DeviceName(), "/dev/ttyUSB3");

    // Leaving the box after typing another path tries that one.
    line->Close();
    edit->setFocus();
    edit->selectAll();
    gui::typeText(edit, "/dev/ttyUSB9");
    EXPECT_TRUE(dialogs.texts(FakeDialogs::Kind::Error).isEmpty());
    // Moving focus to the USB box and running the event loop tries /dev/ttyUSB9, which has no
    // meter, so the open error appears only then.
    connectionControls().usbBox()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(dialogs.texts(FakeDialogs::Kind::Error), QStringList{"Невозможно открыть порт"});
}
