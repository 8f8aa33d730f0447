/*
 * Tests the main window through MainWindowFixture. start() or startAndShow() builds the windows
 * over the temporary directory dir, form() returns the main window, and the …Controls helpers
 * reach its widgets. Boxes, save dialogs and opened addresses are recorded in the fixture's
 * dialogs object: its shown list, and texts() for each kind. Tests check those records instead of
 * dealing with modal windows. Resetting windows destroys the window, so one test can start it
 * again or watch what its teardown does.
 */
#include "support/main_window_fixture.h"
#include "views/ui/graph_page.h"

#include "widgets/bevel_panel.h"
#include "app/about_box.h"
#include "widgets/gui_fatal_exit.h"
#include "widgets/standard_error.h"

#include "widgets/mask_edit.h"
#include "widgets/on_off_switch.h"

#include <QAction>
#include <QCheckBox>
#include <QTableView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <stdexcept>

namespace {

using MainWindowTest = MainWindowFixture;

// Names of the enabled actions whose object name starts with "Ac", sorted so the result does not
// depend on the order findChildren returns. "ActExit" matches the prefix too. Actions without a
// name are left out.
QStringList enabledActions(const MainWindow& f)
{
    QStringList names;
    for (QAction* a : f.findChildren<QAction*>())
        if (!a->objectName().isEmpty() && a->objectName().startsWith("Ac") && a->isEnabled())
            names << a->objectName();
    names.sort();
    return names;
}

// Only the five actions that need no loaded report are enabled at start; the report tabs stay
// hidden until setReportActionsEnabled(true).
TEST_F(MainWindowTest, StartsWithOnlyTheFiveActionsAndNoReportPages)
{
    startAndShow();
    MainWindow& f = form();
    EXPECT_EQ(f.windowTitle(), "Kelmora v1.20   -   НПК \"Ortanel\"");
    // Sorted case-sensitively: "AcOperations" comes before "ActExit" because 'O' sorts before 't'.
    EXPECT_EQ(enabledActions(f),
              (QStringList{"AcAbout", "AcConnect", "AcLoadReport", "AcOperations", "ActExit"}));
    // Tab 0 is the operations page; tabs 1 and 2 are the text and graph report pages.
    EXPECT_TRUE(mainControls().pages()->isTabVisible(0));
    EXPECT_FALSE(mainControls().pages()->isTabVisible(1));
    EXPECT_FALSE(mainControls().pages()->isTabVisible(2));
    EXPECT_EQ(mainControls().pages()->currentWidget(), mainControls().operationsTab());
    EXPECT_TRUE(f.readingPanel().isHidden());
    EXPECT_EQ(f.readingPanel().title(), " Отчет ");
    EXPECT_FALSE(connectionControls().portBox()->isEnabled());
    EXPECT_EQ(connectionControls().portBox()->currentText(), "COM1");
    EXPECT_EQ(readingControls().meterNumber()->text(), "-----");
    EXPECT_EQ(readingControls().humidityValue()->text(), "--.-");
    EXPECT_EQ(f.workingReport().name(), "temp");
    EXPECT_EQ(f.workingReport().meter(), 0);
    EXPECT_FALSE(f.graphPage().partDividersEnabled());
    EXPECT_EQ(f.graphPage().partCount(), 7);
    EXPECT_FALSE(readingControls().automaticTimer()->isActive());
    EXPECT_EQ(mainControls().connectButton()->text(), "&Установить связь");
    EXPECT_EQ(mainControls().loadReportButton()->text(), "&Загрузить отчет");
    EXPECT_FALSE(f.reportOutput().logo().isNull());
    EXPECT_EQ(f.reportOutput().logo().size(), QSize(76, 37));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(MainWindowTest, PoolIsCreatedAndTheScratchReportOfAnEarlierRunDeleted)
{
    // A pool left by an earlier run, holding the scratch report temp.dat, another report, and a
    // file that shares the scratch name but has another extension.
    ASSERT_TRUE(QDir(dir.path()).mkdir("POOL"));
    for (const char* name : {"POOL/temp.dat", "POOL/Cellar.dat", "POOL/temp.txt"}) {
        QFile f(QDir(dir.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // start() without showing: creating the pool and removing the scratch report happen when the
    // window is built.
    start();
    // Only the scratch report goes; a file with the same base name and another extension, and any
    // other report, are kept.
    EXPECT_FALSE(QFile::exists(dir.filePath("POOL/temp.dat")));
    EXPECT_TRUE(QFile::exists(dir.filePath("POOL/Cellar.dat")));
    EXPECT_TRUE(QFile::exists(dir.filePath("POOL/temp.txt")));
}

TEST_F(MainWindowTest, MissingPoolIsCreated)
{
    start();
    EXPECT_TRUE(QFileInfo(dir.filePath("POOL")).isDir());
}

// Whether the logo reads K_Tide depends on day and month, not on the year. 23:59 shows the whole
// of that day counts.
TEST_F(MainWindowTest, LogoReadsKTideOnTheFifteenthOfJuneOnly)
{
    const struct {
        QDate date;
        const char* caption;
    } cases[] = {{QDate(2026, 6, 14), "Ortanel"}, {QDate(2026, 6, 15), "K_Tide"},
                 {QDate(2026, 6, 16), "Ortanel"}, {QDate(2027, 6, 15), "K_Tide"},
                 {QDate(2026, 7, 15), "Ortanel"}};
    for (const auto& c : cases) {
        // start takes the clock's time, so each case builds a fresh window for its own date;
        // windows.reset() below destroys it before the next case.
        start(QDateTime(c.date, QTime(23, 59)));
        EXPECT_EQ(mainControls().logoPanel()->caption(), c.caption) << c.date.toString().toStdString();
        windows.reset();
    }
}

// Each action's caption, hint (used as both tool tip and status tip), shortcut and picture index,
// checked row by row.
TEST_F(MainWindowTest, ActionListAsDesigned)
{
    start();
    MainWindow& f = form();
    const struct {
        QAction* action;
        const char* caption;
        const char* hint;
        QKeySequence shortcut;
        int picture;
    } table[] = {
        {mainControls().exitAction(), "&Выход", "Выход", QKeySequence(Qt::Key_F10), 2},
        {mainControls().aboutAction(), "&О фирме", "О фирме", {}, 3},
        {mainControls().connectAction(), "&Установить связь", "Установить связь с прибором", QKeySequence(Qt::Key_F5), 8},
        {mainControls().saveAction(), "&Сохранить отчёт", "Сохранить отчёт", {}, 1},
        {mainControls().operationsAction(), "&Операции", "Операции", {}, 5},
        {mainControls().textReportAction(), "&Текстовый отчёт", "Текстовый отчёт", {}, 6},
        {mainControls().graphReportAction(), "&Графический отчёт", "Графический отчёт", {}, 7},
        {mainControls().printGraphAction(), "Распечатать график", "Распечатать график", {}, 15},
        {mainControls().printTableAction(), "Распечатать таблицу", "Распечатать таблицу", {}, 15},
        {mainControls().graphSetupAction(), "Настройка графика", "Настройка графика", {}, 7},
        {mainControls().loadReportAction(), "&Загрузить отчет", "Загрузить отчет", {}, 14},
        // Added after the designed ones: the climate analysis, with a picture of its own.
        {mainControls().climateAnalysisAction(), "&Анализ климата…", "Анализ климата", {}, 16},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.action->objectName().toStdString());
        EXPECT_EQ(row.action->text(), row.caption);
        EXPECT_EQ(row.action->toolTip(), row.hint);
        EXPECT_EQ(row.action->statusTip(), row.hint);
        EXPECT_EQ(row.action->shortcut(), row.shortcut);
        EXPECT_EQ(row.action->property("imageIndex").toInt(), row.picture);
        EXPECT_FALSE(row.action->icon().isNull());
        // Actions carry icons for the toolbar but show none in the menus.
        EXPECT_FALSE(row.action->isIconVisibleInMenu());
    }
    // Picture indices in the table reach 16, so the toolbar list holds 17 pictures, numbered 0 to
    // 16, each 16 by 16.
    ASSERT_EQ(f.toolbarPictures().size(), 17);
    for (const QPixmap& p : f.toolbarPictures())
        EXPECT_EQ(p.size(), QSize(16, 16));
}

// The actions of a menu or toolbar by name, separators as "|".
QStringList layout(const QList<QAction*>& actions)
{
    QStringList names;
    for (QAction* a : actions)
        names << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
    return names;
}

TEST_F(MainWindowTest, MenuBarAndToolBarInTheirOrder)
{
    start();
    MainWindow& f = form();
    QStringList menus;
    for (QAction* a : f.menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{"&Файл", "&Операции", "&Помощь"}));
    // The file menu ends with ActExit; the next test triggers that last item to close the window.
    EXPECT_EQ(layout(mainControls().fileMenu()->actions()), (QStringList{"AcSave", "|", "ActExit"}));
    EXPECT_EQ(layout(mainControls().operationsMenu()->actions()),
              (QStringList{"AcConnect", "AcLoadReport", "|", "AcTextReport", "AcPrintReport", "|",
                           "AcGraphReport", "AcPrintGraph", "AcSetupGraph", "|", "AcClimateAnalysis"}));
    EXPECT_EQ(layout(mainControls().helpMenu()->actions()), QStringList{"AcAbout"});
    EXPECT_EQ(layout(mainControls().toolBar()->actions()),
              (QStringList{"AcSave", "ActExit", "|", "AcConnect", "AcLoadReport", "|", "AcOperations",
                           "AcTextReport", "AcPrintReport", "AcGraphReport", "AcPrintGraph", "AcSetupGraph",
                           "|", "AcAbout", "|", "AcClimateAnalysis"}));
    EXPECT_EQ(mainControls().toolBar()->toolButtonStyle(), Qt::ToolButtonIconOnly);
    // The toolbar keeps a fixed height of 27 with icons only, whatever text its actions carry.
    EXPECT_EQ(mainControls().toolBar()->height(), 27);
}

TEST_F(MainWindowTest, OpeningTheFileMenuRunsNoAction)
{
    startAndShow();
    MainWindow& f = form();
    gui::SignalCount saved(mainControls().saveAction(), &QAction::triggered);
    gui::SignalCount exited(mainControls().exitAction(), &QAction::triggered);
    // The menu is popped up for real and then hidden without choosing an item, which must trigger
    // neither of its actions.
    mainControls().fileMenu()->popup(f.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(gui::waitExposed(mainControls().fileMenu()));
    mainControls().fileMenu()->hide();
    EXPECT_EQ(saved.count(), 0);
    EXPECT_EQ(exited.count(), 0);
    EXPECT_TRUE(f.isVisible());
    // Its "&Выход" item closes the window.
    mainControls().fileMenu()->actions().last()->trigger();
    EXPECT_FALSE(f.isVisible());
}

// F5 and F10 must work whichever widget has focus, on either page, so they act as window-wide
// shortcuts.
TEST_F(MainWindowTest, F5AndF10ReachTheirActionsFromAnywhereInTheWindow)
{
    startAndShow();
    MainWindow& f = form();
    ASSERT_TRUE(gui::waitActive(&f));
    gui::SignalCount connect(mainControls().connectAction(), &QAction::triggered);
    f.setReportActionsEnabled(true);
    mainControls().textReportAction()->trigger();
    // Places on the operations page and on the text report page, including the report table.
    QWidget* places[] = {mainControls().loadReportButton(), connectionControls().usbBox(), textReportControls().humidityLow(), textReportControls().table()};
    int expected = 0;
    for (QWidget* w : places) {
        // Brings forward the page holding the widget (the text report page for its own widgets,
        // else the operations tab), so the widget is shown when it takes focus.
        mainControls().pages()->setCurrentWidget(w->window() == &f && f.textReportPage().isAncestorOf(w) ? &f.textReportPage() : mainControls().operationsTab());
        w->setFocus();
        gui::keyClick(w, Qt::Key_F5);
        // expected counts one trigger per key press, so a press that was swallowed or counted
        // twice shows up at its widget.
        EXPECT_EQ(connect.count(), ++expected) << w->objectName().toStdString();
    }
    textReportControls().humidityLow()->setFocus();
    // F10 closes the window even from inside a text report field. Closing is what writes the
    // settings that ini() reads below.
    gui::keyClick(textReportControls().humidityLow(), Qt::Key_F10);
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(ini().isEmpty());  // closing wrote the settings
}

TEST_F(MainWindowTest, ReportActionsSwitchTogetherAndSwitchingOffBringsPageOneForward)
{
    startAndShow();
    MainWindow& f = form();
    f.setReportActionsEnabled(true);
    for (QAction* a : f.reportActions())
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_TRUE(mainControls().pages()->isTabVisible(1));
    EXPECT_TRUE(mainControls().pages()->isTabVisible(2));
    EXPECT_EQ(mainControls().pages()->currentWidget(), mainControls().operationsTab());  // switching on keeps the page
    EXPECT_TRUE(textReportControls().printTableButton()->isEnabled());  // buttons follow their actions
    EXPECT_EQ(textReportControls().printTableButton()->text(), "Распечатать таблицу");

    // From either report page, switching the report actions off must bring the operations tab
    // forward, because the other pages' tabs are hidden.
    for (QWidget* page : {static_cast<QWidget*>(&f.textReportPage()), mainControls().graphTab()}) {
        f.setReportActionsEnabled(true);
        mainControls().pages()->setCurrentWidget(page);
        f.setReportActionsEnabled(false);
        EXPECT_EQ(mainControls().pages()->currentWidget(), mainControls().operationsTab());
    }
    for (QAction* a : f.reportActions())
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_FALSE(mainControls().pages()->isTabVisible(1));
    EXPECT_FALSE(mainControls().pages()->isTabVisible(2));
    EXPECT_FALSE(textReportControls().printTableButton()->isEnabled());
    // Connecting stays possible with no report loaded.
    EXPECT_TRUE(mainControls().connectAction()->isEnabled());
}

TEST_F(MainWindowTest, PageActionsBringTheirPagesForward)
{
    startAndShow();
    MainWindow& f = form();
    f.setReportActionsEnabled(true);
    mainControls().graphReportAction()->trigger();
    EXPECT_EQ(mainControls().pages()->currentWidget(), mainControls().graphTab());
    mainControls().textReportAction()->trigger();
    EXPECT_EQ(mainControls().pages()->currentWidget(), &f.textReportPage());
    mainControls().operationsAction()->trigger();
    EXPECT_EQ(mainControls().pages()->currentWidget(), mainControls().operationsTab());
}

// Enter and Leave are sent straight to each widget, so no real pointer is needed. The status bar
// shows the hint on enter and clears it on leave.
TEST_F(MainWindowTest, StatusBarShowsTheHintUnderThePointer)
{
    startAndShow();
    MainWindow& f = form();
    const struct {
        QWidget* widget;
        const char* hint;
    } places[] = {
        {mainControls().toolBar()->widgetForAction(mainControls().connectAction()), "Установить связь с прибором"},
        {mainControls().toolBar()->widgetForAction(mainControls().aboutAction()), "О фирме"},
        {mainControls().loadReportButton(), "Загрузить отчет"},
        {readingControls().saveButton(), "Сохранить"},
        {readingControls().automaticSwitch(), "Вкл./Выкл. автоматическое считывание данных"},
    };
    for (const auto& p : places) {
        ASSERT_NE(p.widget, nullptr);
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(p.widget, &enter);
        EXPECT_EQ(f.statusBar()->currentMessage(), p.hint);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(p.widget, &leave);
        EXPECT_EQ(f.statusBar()->currentMessage(), "");
    }
}

TEST_F(MainWindowTest, LogoPanelAndAboutBoxOpenTheMakersAddresses)
{
    startAndShow();
    EXPECT_EQ(mainControls().logoPanel()->cursor().shape(), Qt::PointingHandCursor);
    // Clicking the logo opens the web site first, so the expected list starts with it, then the
    // about box's mail and web buttons.
    gui::mouseClick(mainControls().logoPanel());
    AboutBoxControls(windows->aboutBox()).writeEMailButton()->click();
    AboutBoxControls(windows->aboutBox()).visitWebSiteButton()->click();
    EXPECT_EQ(dialogs.texts(FakeDialogs::Kind::OpenAddress),
              (QStringList{Maker::WebSite, "mailto:" + Maker::EMail, Maker::WebSite}));
    // The button shows the site in its display form, which is separate from the address it opens.
    EXPECT_TRUE(AboutBoxControls(windows->aboutBox()).visitWebSiteButton()->text().contains(Maker::WebSiteShown));
}

TEST_F(MainWindowTest, AboutActionShowsTheAboutBoxModally)
{
    startAndShow();
    // trigger() runs the about box modally and returns only when it closes. This zero-delay timer
    // fires inside that modal loop, checks the box, and clicks OK to end it.
    QTimer::singleShot(0, [this] {
        EXPECT_TRUE(windows->aboutBox().isVisible());
        EXPECT_TRUE(windows->aboutBox().isModal());
        AboutBoxControls(windows->aboutBox()).okButton()->click();
    });
    mainControls().aboutAction()->trigger();
    EXPECT_FALSE(windows->aboutBox().isVisible());
    // The designed box, with one line below it naming the data directory.
    EXPECT_EQ(windows->aboutBox().size(), QSize(289, 449 + 34));
    // The OK button keeps its designed place at the bottom of the box.
    EXPECT_EQ(AboutBoxControls(windows->aboutBox()).okButton()->geometry(), QRect(206, 388, 75, 53));
    EXPECT_EQ(AboutBoxControls(windows->aboutBox()).dataDirectory()->text(), "Отчеты и настройки: " + dir.path());
}

TEST_F(MainWindowTest, DestroyingTheWindowClosesThePort)
{
    start();
    // The log is shared, so it can still be read after the line's owner is destroyed.
    const std::shared_ptr<QStringList> calls = line->log;
    line->Open();
    // Clearing after Open leaves only what the teardown calls, which must be a single Close.
    calls->clear();
    windows.reset();
    EXPECT_EQ(*calls, QStringList{"Close"});
}

TEST_F(MainWindowTest, AnErrorEscapingAHandlerEndsItAndShowsTheStandardErrorBox)
{
    const struct {
        const char* message;
        // A message gets a closing period unless it already ends in one or in "!". For example
        // "Axis Maximum Value must be >= Minimum" gains ".". A trailing blank is kept as it is.
        const char* shown;
    } cases[] = {{"Axis Maximum Value must be >= Minimum", "Axis Maximum Value must be >= Minimum."},
                 {"Готово.", "Готово."}, {"blank at the end ", "blank at the end "},
                 {"Невозможно!", "Невозможно!"}};
    for (const auto& c : cases)
        EXPECT_FALSE(RunGuarded(dialogs, [&] { throw std::runtime_error(c.message); }));
    QStringList shown;
    for (const auto& c : cases)
        shown << QString::fromUtf8(c.shown);
    EXPECT_EQ(dialogs.texts(FakeDialogs::Kind::StandardError), shown);
    // A handler without errors runs to its end and shows nothing.
    bool ran = false;
    EXPECT_TRUE(RunGuarded(dialogs, [&] { ran = true; }));
    EXPECT_TRUE(ran);
    // Four boxes, one for each thrown case; the clean run adds none.
    EXPECT_EQ(dialogs.shown.size(), 4u);

    // A guarded slot takes the signal's arguments; what it throws stops at the slot.
    QPushButton button;
    button.setCheckable(true);
    bool checked = false;
    // Guarded wraps the lambda as a slot that takes the toggled signal's bool argument. Its
    // exception ends in a box instead of leaving the signal's emission.
    QObject::connect(&button, &QPushButton::toggled, &button, Guarded(dialogs, [&](bool on) {
        checked = on;
        throw std::logic_error("Нет");
    }));
    button.click();
    EXPECT_TRUE(checked);
    EXPECT_EQ(dialogs.texts(FakeDialogs::Kind::StandardError).size(), 5);
    // "Нет" gains its period like the other messages.
    EXPECT_EQ(dialogs.texts(FakeDialogs::Kind::StandardError).last(), QStringLiteral("Нет."));
}

// Stands in for ending the process: throwing the status lets the test catch it as an int.
// [[noreturn]] holds because it always throws.
[[noreturn]] void throwingTerminate(int status)
{
    throw status;
}

// The end is a failure (a script or a desktop session sees it), after the box, and after what
// the caller must still do (the window writes its settings there).
TEST_F(MainWindowTest, DeviceNotRespondingShowsItsMessageAndEndsWithAFailureStatus)
{
    startAndShow();
    // The fatal exit shows its box through dialogs and then ends by calling throwingTerminate with
    // the exit status.
    GuiFatalExit fatal(dialogs, &throwingTerminate);
    QStringList order;
    // Runs just before the end. It records the messages shown so far, which proves the box came
    // first.
    fatal.setBeforeEnd([&] { order << dialogs.texts(FakeDialogs::Kind::Message); });
    try {
        fatal.deviceNotResponding();
        // Reached only if deviceNotResponding returned instead of ending.
        FAIL() << "the program went on";
    } catch (int status) {
        // Any nonzero status counts as a failure.
        EXPECT_NE(status, 0);
    }
    EXPECT_EQ(order, QStringList{"Устройство не отвечает !"}) << "the box came before the end's own work";
    // The device message is an information box, not a warning.
    EXPECT_TRUE(dialogs.texts(FakeDialogs::Kind::Warning).isEmpty());
}

}  // namespace
