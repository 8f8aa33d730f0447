// The settings file as the main window loads it at its first showing and saves it at close.
#include "support/main_window_fixture.h"

#include "widgets/mask_edit.h"
#include "widgets/radio_group.h"
#include "views/ui/graph_setup_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// Each roundTrip loads and saves one file, so a test that calls it more than once resets windows
// in between and starts again from a new window.
class SettingsWindowTest : public MainWindowFixture {
protected:
    // Shows the window over the given file and closes it again; returns the file afterwards.
    QByteArray roundTrip(const QByteArray& file)
    {
        // The file has to be written before startAndShow, because the settings are read at the
        // first showing, and ini() is read only after close, because closing is what saves them.
        writeIni(file);
        startAndShow();
        form().close();
        return ini();
    }
};

TEST_F(SettingsWindowTest, NoFileGivesTheDefaultsAndCloseWritesEveryKeyButOrtanel)
{
    startAndShow();
    MainWindow& f = form();
    EXPECT_EQ(connectionControls().portBox()->currentIndex(), 0);
    EXPECT_EQ(connectionControls().portBox()->currentText(), "COM1");
    EXPECT_EQ(textReportControls().humidityLow()->text(), "+00,0");
    EXPECT_EQ(textReportControls().humidityHigh()->text(), "+99,9");
    EXPECT_EQ(textReportControls().temperatureLow()->text(), "-40,0");
    EXPECT_EQ(textReportControls().temperatureHigh()->text(), "+60,0");
    EXPECT_EQ(readingControls().intervalEdit()->text(), "60");
    EXPECT_EQ(int(f.textReportPage().displayMode()), 0);
    EXPECT_EQ(textReportControls().modeSelector()->itemIndex(), 0);
    EXPECT_EQ(graphSetupControls().humidityMode()->currentIndex(), 2);
    EXPECT_EQ(graphSetupControls().temperatureMode()->currentIndex(), 2);
    EXPECT_EQ(graphSetupControls().humidityMinimum()->text(), "+00,0");
    EXPECT_EQ(graphSetupControls().humidityMaximum()->text(), "100,0");
    EXPECT_EQ(graphSetupControls().temperatureMinimum()->text(), "-50,0");
    EXPECT_EQ(graphSetupControls().temperatureMaximum()->text(), "100,0");
    EXPECT_TRUE(f.colorChart());
    EXPECT_FALSE(connectionControls().usbBox()->isChecked());

    f.close();
    // The defaults come back as one [Kel] section with LF line ends and the keys in a fixed order
    // from Port to usb, with colorChart written as 1 and usb as 0.
    EXPECT_EQ(ini(), "[Kel]\nPort=0\nminh=+00,0\nmaxh=+99,9\nmint=-40,0\nmaxt=+60,0\ninterval=60\nIndic=0\n"
                     "modeRH=2\nmodeT=2\nmin_RH=+00,0\nmax_RH=100,0\nmin_T=-50,0\nmax_T=100,0\n"
                     "colorChart=1\nusb=0\n");
}

TEST_F(SettingsWindowTest, StoredValuesReachTheirControlsAndComeBackUnchanged)
{
    // CRLF line ends, a non-numeric interval and non-default values throughout; since the saved
    // file must equal this one byte for byte, a file that already holds every key keeps its line
    // ends, its order and each value as written.
    const QByteArray file = "[Kel]\r\nPort=12\r\nminh=+12,5\r\nmaxh=+80,0\r\nmint=-10,0\r\nmaxt=+35,5\r\n"
                            "interval=abc\r\nIndic=1\r\nmodeRH=3\r\nmodeT=0\r\nmin_RH=+10,0\r\nmax_RH=+90,0\r\n"
                            "min_T=-20,0\r\nmax_T=+40,0\r\ncolorChart=0\r\nusb=1\r\n";
    writeIni(file);
    startAndShow();
    MainWindow& f = form();
    // Port=12 is the thirteenth list entry: index 0 showed COM1 in the defaults, and Port=4 shows
    // COM5 below.
    EXPECT_EQ(connectionControls().portBox()->currentText(), "\\\\.\\COM13");
    EXPECT_EQ(textReportControls().humidityLow()->text(), "+12,5");
    EXPECT_EQ(readingControls().intervalEdit()->text(), "abc");
    EXPECT_EQ(int(f.textReportPage().displayMode()), 1);
    EXPECT_EQ(textReportControls().modeSelector()->itemIndex(), 1);
    // The humidity unit label follows the display mode read from Indic, as it does for mode 2
    // below.
    EXPECT_EQ(textReportControls().humidityUnit()->text(), "точки росы - T, °C:");
    EXPECT_EQ(graphSetupControls().humidityMode()->currentText(), "Ручной ввод");
    EXPECT_EQ(graphSetupControls().temperatureMode()->currentText(), "Выключена");
    EXPECT_EQ(graphSetupControls().temperatureMaximum()->text(), "+40,0");
    EXPECT_FALSE(f.colorChart());
    EXPECT_TRUE(connectionControls().usbBox()->isChecked());
    f.close();
    EXPECT_EQ(ini(), file);
}

TEST_F(SettingsWindowTest, ValueRulesOfTheFile)
{
    // Ortanel given in hexadecimal is written back in decimal.
    EXPECT_TRUE(roundTrip("[Kel]\nOrtanel=0x1F\n").startsWith("[Kel]\nOrtanel=31\nPort=0\n"));
    // Resetting windows drops the closed window, so the next roundTrip reads the newly written
    // file at a first showing again.
    windows.reset();
    // Zero, negative or not a number: never written, the line stays as it was.
    for (const QByteArray value : {"0", "-4", "abc"}) {
        const QByteArray after = roundTrip("[Kel]\nOrtanel=" + value + "\n");
        // The rejected value keeps its line ahead of Port=0, so a key already in the file keeps
        // its place and the missing keys follow it; for example "Ortanel=-4" comes back as
        // "[Kel]\nOrtanel=-4\nPort=0\n...".
        EXPECT_TRUE(after.startsWith("[Kel]\nOrtanel=" + value + "\nPort=0\n")) << after.constData();
        windows.reset();
    }
    // Indic 258 is display mode 2.
    writeIni("[Kel]\nIndic=258\n");
    startAndShow();
    EXPECT_EQ(int(form().textReportPage().displayMode()), 2);
    EXPECT_EQ(textReportControls().modeSelector()->itemIndex(), 2);
    EXPECT_EQ(textReportControls().humidityUnit()->text(), "влажность - A, г/куб.м");
    form().close();
    // The save writes the mode in force, not the stored number, so 258 comes back as Indic=2.
    EXPECT_TRUE(ini().contains("\nIndic=2\n"));
    windows.reset();
    // colorChart: 2 true, 0 false, "yes" the default true.
    for (const auto& [value, expected] : {std::pair{"2", true}, std::pair{"0", false}, std::pair{"yes", true}}) {
        writeIni(QByteArray("[Kel]\ncolorChart=") + value + "\n");
        startAndShow();
        EXPECT_EQ(form().colorChart(), expected) << value;
        form().close();
        // Whatever text was read, colorChart is written back as 1 or 0.
        EXPECT_TRUE(ini().contains(expected ? "\ncolorChart=1\n" : "\ncolorChart=0\n"));
        windows.reset();
    }
}

TEST_F(SettingsWindowTest, IndicFiveIsClampedByTheSelectorAndSavedAsTwo)
{
    writeIni("[Kel]\nIndic=5\n");
    start();
    // Calling LoadSettings on a window that was started but not shown shows the raw value before
    // any clamping; only the show handler passes it through the selector.
    form().LoadSettings();
    EXPECT_EQ(int(form().textReportPage().displayMode()), 5);  // held as read until the show handler
    // A fresh window is needed so that the second half runs the load from the show handler.
    windows.reset();

    startAndShow();
    EXPECT_EQ(textReportControls().modeSelector()->itemIndex(), 2);
    EXPECT_EQ(int(form().textReportPage().displayMode()), 2);
    form().close();
    EXPECT_TRUE(ini().contains("\nIndic=2\n"));
}

TEST_F(SettingsWindowTest, PortOutsideTheListSelectsNothingAndIsWrittenAsMinusOne)
{
    // Index 19 is kept at the end of this test while 20 is refused, so valid indices are 0 to 19;
    // negative values and 0x100 (256) land outside that range too.
    for (const QByteArray value : {"20", "-1", "-7", "0x100"}) {
        writeIni("[Kel]\nPort=" + value + "\n");
        startAndShow();
        EXPECT_EQ(connectionControls().portBox()->currentIndex(), -1) << value.constData();
        form().close();
        EXPECT_TRUE(ini().contains("\nPort=-1\n")) << value.constData();
        windows.reset();
    }
    // A port typed by hand is not kept either.
    writeIni("[Kel]\nPort=3\n");
    startAndShow();
    // Text typed into the editable box is not a list entry, so the save writes -1 just as it does
    // for an out-of-range index.
    connectionControls().portBox()->setEditText("/dev/pts/7");
    form().close();
    EXPECT_TRUE(ini().contains("\nPort=-1\n"));
    windows.reset();
    // The last entry is still a port.
    EXPECT_TRUE(roundTrip("[Kel]\nPort=19\n").contains("\nPort=19\n"));
}

TEST_F(SettingsWindowTest, LoadingRunsNoHandler)
{
    writeIni("[Kel]\nPort=4\nmodeRH=3\nmodeT=1\nusb=1\n");
    start();
    int portChanges = 0;
    int modeChanges = 0;
    QObject context;
    // The counters are connected after start but before the first showing, so they would catch any
    // index change the load makes; the local context object cuts these connections when the test
    // body ends, before the captured counters go out of scope.
    QObject::connect(connectionControls().portBox(), &QComboBox::currentIndexChanged, &context, [&] { ++portChanges; });
    QObject::connect(graphSetupControls().humidityMode(), &QComboBox::currentIndexChanged, &context, [&] { ++modeChanges; });
    QObject::connect(graphSetupControls().temperatureMode(), &QComboBox::currentIndexChanged, &context, [&] { ++modeChanges; });
    windows->showMainWindow();
    ASSERT_TRUE(gui::waitExposed(&form()));
    EXPECT_EQ(connectionControls().portBox()->currentText(), "COM5");
    EXPECT_EQ(portChanges, 0);
    EXPECT_EQ(modeChanges, 0);
    // No call reached the fake line even with usb=1 and a valid Port, so loading opens nothing.
    EXPECT_TRUE(line->calls.isEmpty());  // the port was not opened
}

TEST_F(SettingsWindowTest, ClearedMaskPositionsAreSavedAsZeros)
{
    startAndShow();
    MainWindow& f = form();
    // The mask keeps blank positions, and setText("") shows the bare template "   , "; on saving,
    // each blank is written as 0: "+12, " becomes +12,0, "   , " becomes 000,0 and "-4 , " becomes
    // -40,0.
    textReportControls().humidityLow()->setText("+12, ");
    textReportControls().humidityHigh()->setText("");
    graphSetupControls().humidityMinimum()->setText("-4 , ");
    EXPECT_EQ(textReportControls().humidityLow()->text(), "+12, ");
    EXPECT_EQ(textReportControls().humidityHigh()->text(), "   , ");
    f.close();
    EXPECT_TRUE(ini().contains("\nminh=+12,0\nmaxh=000,0\n"));
    EXPECT_TRUE(ini().contains("\nmin_RH=-40,0\n"));
}

TEST_F(SettingsWindowTest, ForeignSectionsKeysAndCommentsAreKept)
{
    const QByteArray before = "; Kelmora settings\n[Ports]\nCOM3=/dev/pts/4\n\n[Kel]\n; thresholds below\n"
                              "minh=+10,0\nmyKey=kept\n\n[Other]\nPort=99\n";
    // Comments, other sections and the unknown myKey stay where they were; the missing keys are
    // added after the last existing line of [Kel] and before the blank line that ends it, and
    // Port=99 under [Other] is left alone.
    const QByteArray after = roundTrip(before);
    EXPECT_TRUE(after.startsWith("; Kelmora settings\n[Ports]\nCOM3=/dev/pts/4\n\n[Kel]\n; thresholds below\n"
                                 "minh=+10,0\nmyKey=kept\nPort=0\n"))
        << after.constData();
    EXPECT_TRUE(after.endsWith("usb=0\n\n[Other]\nPort=99\n")) << after.constData();
}

TEST_F(SettingsWindowTest, OnlyTheFileBesideTheProgramCounts)
{
    QTemporaryDir elsewhere;
    const QString previous = QDir::currentPath();
    // The working directory is moved to a second kelmora.ini holding interval=5; the window shows
    // 30 from the fixture's file, and the second file is unchanged after close.
    QDir::setCurrent(elsewhere.path());
    {
        QFile f(QDir(elsewhere.path()).filePath("kelmora.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Kel]\ninterval=5\n");
    }
    writeIni("[Kel]\ninterval=30\n");
    startAndShow();
    EXPECT_EQ(readingControls().intervalEdit()->text(), "30");
    form().close();
    QDir::setCurrent(previous);
    QFile f(QDir(elsewhere.path()).filePath("kelmora.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "[Kel]\ninterval=5\n");
}

TEST_F(SettingsWindowTest, AReadOnlyFileIsReportedAndTheWindowStillCloses)
{
    writeIni("[Kel]\nPort=2\n");
    // With the owner's write permission removed, the save on close fails; exactly one
    // StandardError message names the path, the file keeps its old bytes and the window still
    // hides.
    QFile::setPermissions(iniPath(), QFile::ReadOwner | QFile::ReadGroup);
    startAndShow();
    form().close();
    EXPECT_FALSE(form().isVisible());
    EXPECT_EQ(dialogs.texts(FakeDialogs::Kind::StandardError),
              QStringList{"Unable to write to " + iniPath() + "."});
    EXPECT_EQ(ini(), "[Kel]\nPort=2\n");
    // Write access is given back before the test ends.
    QFile::setPermissions(iniPath(), QFile::ReadOwner | QFile::WriteOwner);
}

}  // namespace

// The interval's three-character limit is for typing: a longer stored value passes unchanged,
// and typing into it can shorten it but not make it longer.
TEST_F(SettingsWindowTest, ALongIntervalPassesUnchangedAndTypingIsLimited)
{
    writeIni("[Kel]\ninterval=12345\n");
    startAndShow();
    QLineEdit* edit = readingControls().intervalEdit();
    EXPECT_EQ(edit->text(), "12345");
    ASSERT_TRUE(gui::waitActive(&form()));
    edit->setFocus();
    // Moving the cursor to the end without selecting makes the typed text append, so "6" meets a
    // five-character text and is refused.
    edit->end(false);
    gui::typeText(edit, "6");
    EXPECT_EQ(edit->text(), "12345");
    gui::keyClick(edit, Qt::Key_Backspace);
    gui::keyClick(edit, Qt::Key_Backspace);
    // Backspace still works above the limit; once two are pressed the text is at three characters,
    // where "4" is refused as well.
    EXPECT_EQ(edit->text(), "123");
    gui::typeText(edit, "4");
    EXPECT_EQ(edit->text(), "123");
    edit->clear();
    gui::typeText(edit, "9000");
    // Typing into an empty edit stops at three characters, so the fourth key of "9000" is dropped.
    EXPECT_EQ(edit->text(), "900");
    // setText goes past the typing limit just as loading does, so the five characters are saved
    // unchanged.
    edit->setText("12345");
    form().close();
    EXPECT_TRUE(ini().contains("interval=12345\n")) << ini().toStdString();
}
