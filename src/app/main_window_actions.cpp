// MainWindow: the action list with its pictures, the menu bar, the toolbar and the status bar.
#include "app/main_window.h"
#include "views/ui/report_output.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace {

// One row of the action table: member names the MainWindow field that receives the made action,
// name becomes its object name, caption and hint are UTF-8 texts, picture is an index into
// toolbarPictures_, enabled is the starting state and handler runs when the action is triggered.
struct ActionSpec {
    QAction* MainWindow::*member;
    const char* name;
    const char* caption;
    const char* hint;
    QKeySequence shortcut;
    int picture;
    bool enabled;
    std::function<void(MainWindow&)> handler;
};

}  // namespace

void MainWindow::createActions()
{
    // Loads the 17 toolbar pictures in index order, the number padded to two digits: i = 7 gives
    // ":/kelmora/tool07.png". Each index always gets a slot, even for a picture that fails to
    // load, so the picture numbers in the table below stay aligned.
    for (int i = 0; i < 17; ++i)
        toolbarPictures_ << QPixmap(QStringLiteral(":/kelmora/tool%1.png").arg(i, 2, 10, QLatin1Char('0')));

    // Twelve actions. Member functions convert to the handler type directly; the output actions
    // use lambdas that read output_ only when triggered, so output_ need not exist yet. Save, the
    // report pages, both printouts, graph setup and climate analysis start disabled.
    const ActionSpec specs[] = {
        {&MainWindow::exitAction_, "ActExit", "&Выход", "Выход", QKeySequence(Qt::Key_F10), 2, true,
         &MainWindow::exitProgram},
        {&MainWindow::aboutAction_, "AcAbout", "&О фирме", "О фирме", {}, 3, true, &MainWindow::showAboutBox},
        {&MainWindow::connectAction_, "AcConnect", "&Установить связь", "Установить связь с прибором",
         QKeySequence(Qt::Key_F5), 8, true, &MainWindow::checkConnection},
        {&MainWindow::saveAction_, "AcSave", "&Сохранить отчёт", "Сохранить отчёт", {}, 1, false,
         [](MainWindow& w) { w.output_->saveTable(); }},
        {&MainWindow::operationsAction_, "AcOperations", "&Операции", "Операции", {}, 5, true,
         &MainWindow::showOperationsPage},
        {&MainWindow::textReportAction_, "AcTextReport", "&Текстовый отчёт", "Текстовый отчёт", {}, 6, false,
         &MainWindow::showTextReportPage},
        {&MainWindow::graphReportAction_, "AcGraphReport", "&Графический отчёт", "Графический отчёт", {}, 7, false,
         &MainWindow::showGraphPage},
        {&MainWindow::printGraphAction_, "AcPrintGraph", "Распечатать график", "Распечатать график", {}, 15, false,
         [](MainWindow& w) { w.output_->printGraph(); }},
        {&MainWindow::printTableAction_, "AcPrintReport", "Распечатать таблицу", "Распечатать таблицу", {}, 15,
         false, [](MainWindow& w) { w.output_->printTable(); }},
        {&MainWindow::graphSetupAction_, "AcSetupGraph", "Настройка графика", "Настройка графика", {}, 7, false,
         &MainWindow::openGraphSetup},
        {&MainWindow::loadReportAction_, "AcLoadReport", "&Загрузить отчет", "Загрузить отчет", {}, 14, true,
         &MainWindow::loadStoredReport},
        {&MainWindow::climateAnalysisAction_, "AcClimateAnalysis", "&Анализ климата…", "Анализ климата", {}, 16, false,
         &MainWindow::openClimateAnalysis},
    };
    for (const ActionSpec& s : specs) {
        // The window parents the action and owns it.
        auto* a = new QAction(QString::fromUtf8(s.caption), this);
        a->setObjectName(QString::fromLatin1(s.name));
        a->setToolTip(QString::fromUtf8(s.hint));
        // The hint serves as both tooltip and status tip, so the status bar shows the same text as
        // the tooltip.
        a->setStatusTip(QString::fromUtf8(s.hint));
        // Rows with {} get an empty sequence, which means no shortcut; only Exit (F10) and the
        // connection check (F5) have one.
        a->setShortcut(s.shortcut);
        a->setShortcutContext(Qt::WindowShortcut);
        // value() returns an empty pixmap for an index outside 0..16, so a bad picture number
        // gives an empty icon rather than a crash.
        a->setIcon(QIcon(toolbarPictures_.value(s.picture)));
        // Pictures show on the toolbar only, not in the menus.
        a->setIconVisibleInMenu(false);
        // Keeps the picture number on the action as the "imageIndex" property.
        a->setProperty("imageIndex", s.picture);
        a->setEnabled(s.enabled);
        // The handler is copied into the connection, so it outlives the specs array. runUserWork
        // counts the run as user work, which makes a pending rebuild from the working report wait
        // until it ends.
        connect(a, &QAction::triggered, this, [this, handler = s.handler] { runUserWork([this, &handler] { handler(*this); }); });
        // Added to the window itself, so the shortcuts work wherever the focus is in it.
        addAction(a);
        // Stores the action in its MainWindow field; createMenuAndToolBar reads these fields, so
        // it must run after this method.
        this->*s.member = a;
    }
}

// Every action pointer used here is set by createActions, which must have run first.
void MainWindow::createMenuAndToolBar()
{
    fileMenu_ = menuBar()->addMenu(QStringLiteral("&Файл"));
    fileMenu_->setObjectName(QStringLiteral("FileMenu"));
    fileMenu_->addAction(saveAction_);
    fileMenu_->addSeparator();
    fileMenu_->addAction(exitAction_);

    // operationsAction_ is in no menu; it appears only on the toolbar.
    operationsMenu_ = menuBar()->addMenu(QStringLiteral("&Операции"));
    operationsMenu_->setObjectName(QStringLiteral("OperationsMenu"));
    operationsMenu_->addAction(connectAction_);
    operationsMenu_->addAction(loadReportAction_);
    operationsMenu_->addSeparator();
    operationsMenu_->addAction(textReportAction_);
    operationsMenu_->addAction(printTableAction_);
    operationsMenu_->addSeparator();
    operationsMenu_->addAction(graphReportAction_);
    operationsMenu_->addAction(printGraphAction_);
    operationsMenu_->addAction(graphSetupAction_);
    operationsMenu_->addSeparator();
    operationsMenu_->addAction(climateAnalysisAction_);

    helpMenu_ = menuBar()->addMenu(QStringLiteral("&Помощь"));
    helpMenu_->setObjectName(QStringLiteral("HelpMenu"));
    helpMenu_->addAction(aboutAction_);

    // The same action objects as in the menus, so enabling or disabling one updates its menu item
    // and its button together.
    toolBar_ = addToolBar(QStringLiteral("ToolBar1"));
    toolBar_->setObjectName(QStringLiteral("ToolBar1"));
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    toolBar_->setContextMenuPolicy(Qt::PreventContextMenu);
    // With its toggle action off and no context menu, the user cannot hide the toolbar.
    toolBar_->toggleViewAction()->setEnabled(false);
    toolBar_->setIconSize(QSize(16, 16));
    toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolBar_->setFixedHeight(27);
    // The style sheet fixes each button at 21×21 around its 16×16 icon.
    toolBar_->setStyleSheet(QStringLiteral(
        "QToolBar { border-top: 1px solid palette(mid); border-bottom: 1px solid palette(mid);"
        " spacing: 0px; padding: 1px 2px; }"
        "QToolButton { min-width: 21px; max-width: 21px; min-height: 21px; max-height: 21px; }"));
    toolBar_->addAction(saveAction_);
    toolBar_->addAction(exitAction_);
    toolBar_->addSeparator();
    toolBar_->addAction(connectAction_);
    toolBar_->addAction(loadReportAction_);
    toolBar_->addSeparator();
    toolBar_->addAction(operationsAction_);
    toolBar_->addAction(textReportAction_);
    toolBar_->addAction(printTableAction_);
    toolBar_->addAction(graphReportAction_);
    toolBar_->addAction(printGraphAction_);
    toolBar_->addAction(graphSetupAction_);
    toolBar_->addSeparator();
    toolBar_->addAction(aboutAction_);
    toolBar_->addSeparator();
    toolBar_->addAction(climateAnalysisAction_);

    // One panel that shows the hint of whatever is under the mouse pointer.
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    // Fixed height, so the bar does not resize with the hint text.
    statusBar()->setFixedHeight(20);
}
