/*
 * Builds the main window, then its wait window, about box, graph setup and report selection
 * dialogs, and hands them to it through setWindows. The accessors dereference what the main window
 * holds, so they rely on that setup having run. showMainWindow centres the frame on the primary
 * screen before showing it.
 */
#include "app/program.h"

#include "app/about_box.h"
#include "app/main_window.h"
#include "report/report_document.h"
#include "views/ui/graph_setup_dialog.h"
#include "widgets/wait_window.h"
#include "device/serial_line.h"
#include "report/ui/report_selection_dialog.h"

#include <QGuiApplication>
#include <QScreen>

KelmoraWindows::KelmoraWindows(Clock& clock, Dialogs& dialogs, const QString& programDirectory,
                               std::unique_ptr<SerialLine> port)
{
    main_ = std::make_unique<MainWindow>(clock, dialogs, programDirectory, std::move(port));
    // The other windows belong to the main window and end with it.
    MainWindow::Windows windows;
    windows.wait = new WaitWindow(main_.get());
    windows.about = new AboutBox(dialogs, main_.get());
    windows.about->setDataDirectory(programDirectory);
    windows.graphSetup = new GraphSetupDialog(main_.get());
    // The wait window is made first because the report selection dialog takes it, along with the
    // main window's document and pool directory.
    windows.reportSelection =
        new ReportSelectionDialog(dialogs, main_->document(), windows.wait, main_->poolDirectory(), main_.get());
    main_->setWindows(windows);
}

KelmoraWindows::~KelmoraWindows() = default;

WaitWindow& KelmoraWindows::waitWindow() const
{
    return *main_->waitWindow();
}

AboutBox& KelmoraWindows::aboutBox() const
{
    return *main_->aboutBox();
}

GraphSetupDialog& KelmoraWindows::graphSetupDialog() const
{
    return *main_->graphSetupDialog();
}

ReportSelectionDialog& KelmoraWindows::reportSelectionDialog() const
{
    return *main_->reportSelectionDialog();
}

void KelmoraWindows::showMainWindow()
{
    // Without a primary screen the window is shown where it already stands.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = main_->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        main_->move(frame.topLeft());
    }
    main_->show();
}
