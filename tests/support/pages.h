// The windows as a test sees them: one small page object per room, each control by what it is
// for, found by its designer name (docs/widgets.md) below the window given. The designer names
// are written here only; a control that is not there ends the test with its name (gui::named).
// Some names occur in two windows (Button1, Label1, ComboBox1, …): the page object tells them
// apart by the window it looks in.
#pragma once

#include "support/gui_helpers.h"
#include "app/about_box.h"
#include "app/main_window.h"
#include "device/ui/connection_panel.h"
#include "logging/ui/reading_panel.h"
#include "report/ui/report_selection_dialog.h"
#include "views/ui/climate_analysis_dialog.h"
#include "views/ui/graph_setup_dialog.h"
#include "views/ui/text_report_page.h"
#include "widgets/bevel_panel.h"
#include "widgets/mask_edit.h"
#include "widgets/on_off_switch.h"
#include "widgets/radio_group.h"
#include "widgets/wait_window.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

// The main window: its actions, menus and tool bar, the status field of automatic reading, the
// pages, and the operations page's own controls.
class MainWindowControls {
public:
    // Keeps only a reference to the window, so the page object must not outlive it. Every accessor
    // looks its control up again at each call, so a page object made early still finds controls
    // that exist by the time it is asked.
    explicit MainWindowControls(const MainWindow& window) : root_(window) {}

    // The exit action's designer name begins with Act and the other eleven begin with Ac; each
    // name is passed exactly as it stands.
    QAction* exitAction() const { return action("ActExit"); }
    QAction* aboutAction() const { return action("AcAbout"); }
    QAction* connectAction() const { return action("AcConnect"); }
    QAction* saveAction() const { return action("AcSave"); }
    QAction* operationsAction() const { return action("AcOperations"); }
    QAction* textReportAction() const { return action("AcTextReport"); }
    QAction* graphReportAction() const { return action("AcGraphReport"); }
    QAction* printGraphAction() const { return action("AcPrintGraph"); }
    // The table print action is AcPrintReport and the graph setup action is AcSetupGraph: the
    // accessor names say what the action is for, not what the designer called it.
    QAction* printTableAction() const { return action("AcPrintReport"); }
    QAction* graphSetupAction() const { return action("AcSetupGraph"); }
    QAction* loadReportAction() const { return action("AcLoadReport"); }
    QAction* climateAnalysisAction() const { return action("AcClimateAnalysis"); }

    QMenu* fileMenu() const { return gui::named<QMenu>(root_, "FileMenu"); }
    QMenu* operationsMenu() const { return gui::named<QMenu>(root_, "OperationsMenu"); }
    QMenu* helpMenu() const { return gui::named<QMenu>(root_, "HelpMenu"); }
    QToolBar* toolBar() const { return gui::named<QToolBar>(root_, "ToolBar1"); }
    QLabel* readingStatus() const { return gui::named<QLabel>(root_, "ReadingStatus"); }

    // TabSheet1 holds the operations page and TabSheet3 the graph page. Both are looked up as
    // plain widgets, so only QWidget behaviour is available through them.
    QTabWidget* pages() const { return gui::named<QTabWidget>(root_, "PageControl1"); }
    QWidget* operationsTab() const { return gui::named<QWidget>(root_, "TabSheet1"); }
    QWidget* graphTab() const { return gui::named<QWidget>(root_, "TabSheet3"); }

    // On the operations page (dialogs below the window have a Button1 and Button2 too).
    QPushButton* connectButton() const { return gui::named<QPushButton>(*operationsTab(), "Button1"); }
    // Both buttons are looked for below operationsTab() rather than the whole window, so a
    // dialog's Button1 or Button2 under the window is never taken. operationsTab() is looked up
    // again on each call, and a missing page ends the test before it is dereferenced.
    QPushButton* loadReportButton() const { return gui::named<QPushButton>(*operationsTab(), "Button2"); }
    BevelPanel* logoPanel() const { return gui::named<BevelPanel>(*operationsTab(), "Panel1"); }

private:
    // All twelve action accessors go through this one lookup, so every action is searched below
    // the whole window.
    QAction* action(const char* name) const { return gui::named<QAction>(root_, name); }

    // The reference is to a QObject, not a widget, so the same lookup reaches actions as well as
    // widgets; finding children changes nothing, hence const.
    const QObject& root_;
};

// The reading panel of the main window.
class ReadingPanelControls {
public:
    // Rooted at the panel the window hands out, so this panel's Label1 is never taken for the wait
    // window's Label1.
    explicit ReadingPanelControls(const MainWindow& window) : root_(window.readingPanel()) {}

    QPushButton* readButton() const { return gui::named<QPushButton>(root_, "Button3"); }
    QLabel* humidityValue() const { return gui::named<QLabel>(root_, "Label1"); }
    QLabel* temperatureValue() const { return gui::named<QLabel>(root_, "Label2"); }
    QLineEdit* nameEdit() const { return gui::named<QLineEdit>(root_, "repNameEdit"); }
    QToolButton* saveButton() const { return gui::named<QToolButton>(root_, "SpeedButton1"); }
    OnOffSwitch* automaticSwitch() const { return gui::named<OnOffSwitch>(root_, "Switch1"); }
    // The timer is not a widget but a QObject child of the panel, and the lookup finds it by name
    // just as it finds the widgets.
    QTimer* automaticTimer() const { return gui::named<QTimer>(root_, "Timer1"); }
    QLabel* meterNumber() const { return gui::named<QLabel>(root_, "Label8"); }
    QLineEdit* intervalEdit() const { return gui::named<QLineEdit>(root_, "Edit5"); }

private:
    const QObject& root_;
};

// The connection panel of the main window.
class ConnectionPanelControls {
public:
    explicit ConnectionPanelControls(const MainWindow& window) : root_(window.connectionPanel()) {}

    QPushButton* detectButton() const { return gui::named<QPushButton>(root_, "Button8"); }
    QPushButton* manualButton() const { return gui::named<QPushButton>(root_, "Button9"); }
    // The port box has a descriptive designer name, unlike the numbered ComboBox1 that the graph
    // setup and report selection dialogs share.
    QComboBox* portBox() const { return gui::named<QComboBox>(root_, "ComboBoxDeviceName"); }
    QCheckBox* usbBox() const { return gui::named<QCheckBox>(root_, "usb"); }

private:
    const QObject& root_;
};

// The text report page of the main window: title, table, figures, thresholds and the choice of
// what the humidity columns show.
class TextReportControls {
public:
    // Rooted at the text report page the window gives, so Edit1 to Edit4 are found there only and
    // never Edit5 of the reading panel.
    explicit TextReportControls(const MainWindow& window) : root_(window.textReportPage()) {}

    QLabel* title() const { return gui::named<QLabel>(root_, "Label19"); }
    QPushButton* printTableButton() const { return gui::named<QPushButton>(root_, "Button10"); }
    QTableView* table() const { return gui::named<QTableView>(root_, "Grid1"); }
    QLabel* humidityTitle() const { return gui::named<QLabel>(root_, "Label16"); }
    QLabel* humidityUnit() const { return gui::named<QLabel>(root_, "Label9"); }
    // Edit1 to Edit4 are plain line edits for the figures. The thresholds beside them are mask
    // edits MaskEdit7 to MaskEdit10, whose numbers do not collide with the graph setup's MaskEdit1
    // to MaskEdit4.
    QLineEdit* humidityMin() const { return gui::named<QLineEdit>(root_, "Edit1"); }
    QLineEdit* humidityMax() const { return gui::named<QLineEdit>(root_, "Edit2"); }
    QLineEdit* temperatureMin() const { return gui::named<QLineEdit>(root_, "Edit3"); }
    QLineEdit* temperatureMax() const { return gui::named<QLineEdit>(root_, "Edit4"); }
    MaskEdit* humidityLow() const { return gui::named<MaskEdit>(root_, "MaskEdit7"); }
    MaskEdit* humidityHigh() const { return gui::named<MaskEdit>(root_, "MaskEdit8"); }
    MaskEdit* temperatureLow() const { return gui::named<MaskEdit>(root_, "MaskEdit9"); }
    MaskEdit* temperatureHigh() const { return gui::named<MaskEdit>(root_, "MaskEdit10"); }
    RadioGroup* modeSelector() const { return gui::named<RadioGroup>(root_, "RadioGroup1"); }

private:
    const QObject& root_;
};

// The graph setup dialog.
class GraphSetupControls {
public:
    // Takes the dialog itself rather than the main window, so the caller must already hold it;
    // WindowControls gets it from the main window.
    explicit GraphSetupControls(const GraphSetupDialog& dialog) : root_(dialog) {}

    // Start and end each take two pickers, a date edit and a time edit. The report selection
    // dialog uses the same four designer names, so only the dialog given as root keeps them apart.
    QDateEdit* startDate() const { return gui::named<QDateEdit>(root_, "DateTimePicker1"); }
    QTimeEdit* startTime() const { return gui::named<QTimeEdit>(root_, "DateTimePicker2"); }
    QDateEdit* endDate() const { return gui::named<QDateEdit>(root_, "DateTimePicker3"); }
    QTimeEdit* endTime() const { return gui::named<QTimeEdit>(root_, "DateTimePicker4"); }
    QCheckBox* dividers() const { return gui::named<QCheckBox>(root_, "CheckBox1"); }
    QSpinBox* parts() const { return gui::named<QSpinBox>(root_, "Parts"); }
    // Each of the two mode boxes goes with its own pair of mask edits, one for the minimum and one
    // for the maximum.
    QComboBox* humidityMode() const { return gui::named<QComboBox>(root_, "ComboBox1"); }
    MaskEdit* humidityMinimum() const { return gui::named<MaskEdit>(root_, "MaskEdit1"); }
    MaskEdit* humidityMaximum() const { return gui::named<MaskEdit>(root_, "MaskEdit2"); }
    QComboBox* temperatureMode() const { return gui::named<QComboBox>(root_, "ComboBox2"); }
    MaskEdit* temperatureMinimum() const { return gui::named<MaskEdit>(root_, "MaskEdit3"); }
    MaskEdit* temperatureMaximum() const { return gui::named<MaskEdit>(root_, "MaskEdit4"); }
    QPushButton* savePicturesButton() const { return gui::named<QPushButton>(root_, "Button2"); }
    // Here Button1 confirms and Button2 saves pictures, whereas in the report selection dialog
    // Button2 cancels: the same designer name does different work in each dialog.
    QPushButton* okButton() const { return gui::named<QPushButton>(root_, "Button1"); }

private:
    const QObject& root_;
};

// The climate analysis dialog.
class ClimateAnalysisControls {
public:
    explicit ClimateAnalysisControls(const ClimateAnalysisDialog& dialog) : root_(dialog) {}

    QLabel* title() const { return gui::named<QLabel>(root_, "AnalysisTitle"); }
    QPushButton* saveButton() const { return gui::named<QPushButton>(root_, "AnalysisSave"); }

private:
    const QObject& root_;
};

// The report selection dialog.
class ReportSelectionControls {
public:
    explicit ReportSelectionControls(const ReportSelectionDialog& dialog) : root_(dialog) {}

    // GroupBox1 frames the report choice and GroupBox2 the interval. ComboBox1, the four pickers
    // and both buttons share their names with the graph setup dialog and are told apart only by
    // the root.
    QGroupBox* reportGroup() const { return gui::named<QGroupBox>(root_, "GroupBox1"); }
    QComboBox* reportList() const { return gui::named<QComboBox>(root_, "ComboBox1"); }
    QPushButton* deleteButton() const { return gui::named<QPushButton>(root_, "BitBtn2"); }
    QPlainTextEdit* comment() const { return gui::named<QPlainTextEdit>(root_, "Memo1"); }
    QListWidget* fileList() const { return gui::named<QListWidget>(root_, "FileListBox1"); }
    QGroupBox* intervalGroup() const { return gui::named<QGroupBox>(root_, "GroupBox2"); }
    QDateEdit* startDate() const { return gui::named<QDateEdit>(root_, "DateTimePicker1"); }
    QTimeEdit* startTime() const { return gui::named<QTimeEdit>(root_, "DateTimePicker2"); }
    QDateEdit* endDate() const { return gui::named<QDateEdit>(root_, "DateTimePicker3"); }
    QTimeEdit* endTime() const { return gui::named<QTimeEdit>(root_, "DateTimePicker4"); }
    QPushButton* okButton() const { return gui::named<QPushButton>(root_, "Button1"); }
    QPushButton* cancelButton() const { return gui::named<QPushButton>(root_, "Button2"); }

private:
    const QObject& root_;
};

// The about box.
class AboutBoxControls {
public:
    explicit AboutBoxControls(const AboutBox& box) : root_(box) {}

    // OKButton is the box's OK button under its own name, so Button1 and Button2 here are the
    // e-mail and web site buttons rather than OK and Cancel.
    QPushButton* okButton() const { return gui::named<QPushButton>(root_, "OKButton"); }
    QPushButton* writeEMailButton() const { return gui::named<QPushButton>(root_, "Button1"); }
    QPushButton* visitWebSiteButton() const { return gui::named<QPushButton>(root_, "Button2"); }
    QLabel* dataDirectory() const { return gui::named<QLabel>(root_, "DataDirectoryLabel"); }

private:
    const QObject& root_;
};

// The wait window.
class WaitWindowControls {
public:
    explicit WaitWindowControls(const WaitWindow& window) : root_(window) {}

    // Label1 here is the wait window's text; the reading panel has a Label1 too, and the root
    // passed in keeps the two apart.
    QLabel* text() const { return gui::named<QLabel>(root_, "Label1"); }
    QProgressBar* bar() const { return gui::named<QProgressBar>(root_, "ProgressBar1"); }

private:
    const QObject& root_;
};

// The controls of the program's windows for a fixture whose form() is the main window (the
// fixture declares WindowControls a friend when form() is not public).
template <class Fixture>
class WindowControls {
public:
    // Each call builds a fresh page object that holds only a reference, so tests call these where
    // they need them instead of keeping the result longer than the window lives.
    MainWindowControls mainControls() const { return MainWindowControls(window()); }
    ReadingPanelControls readingControls() const { return ReadingPanelControls(window()); }
    ConnectionPanelControls connectionControls() const { return ConnectionPanelControls(window()); }
    TextReportControls textReportControls() const { return TextReportControls(window()); }
    // graphSetupDialog() is dereferenced at once, so it must point at a dialog whenever this is
    // called; the same holds for reportSelectionDialog() below.
    GraphSetupControls graphSetupControls() const { return GraphSetupControls(*window().graphSetupDialog()); }
    ReportSelectionControls reportSelectionControls() const
    {
        return ReportSelectionControls(*window().reportSelectionDialog());
    }

private:
    // Reaches the fixture by static_cast, so Fixture must derive from WindowControls<Fixture>, and
    // form() must be callable on a const fixture and yield a MainWindow reference.
    MainWindow& window() const { return static_cast<const Fixture&>(*this).form(); }
};
