// The real print and save dialogs as the program opens them: the graph's printer setup is the
// print dialog with the printer list and without pages; the table's offers a page range but no
// free-form list of pages; printing into a PDF file only where it is asked for, with its paper
// and orientation; the entries of a save dialog read exactly as given.
#include "widgets/dialogs.h"

#include "support/print_dialog_look.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QPainter>
#include <QTemporaryDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(PrintDialogs, ThePrinterSetupIsThePrintDialogWithoutPages)
{
    DesktopDialogs dialogs;
    QPrinter printer(QPrinter::HighResolution);
    const Seen s = look([&] { dialogs.printerSetup(printer); });
    ASSERT_TRUE(s.printDialog);
    EXPECT_TRUE(s.printerList);
    EXPECT_FALSE(s.options.testFlag(QAbstractPrintDialog::PrintPageRange));
    EXPECT_FALSE(s.options.testFlag(QAbstractPrintDialog::PrintToFile));
    EXPECT_FALSE(s.rangeShown);
    EXPECT_FALSE(s.listShown);
}

TEST(PrintDialogs, TheTablesDialogOffersARangeButNoListOfPages)
{
    DesktopDialogs dialogs;
    QPrinter printer(QPrinter::HighResolution);
    for (const bool toFile : {false, true}) {
        SCOPED_TRACE(toFile);
        const Seen s = look([&] { dialogs.print(printer, 1, 5, toFile); });
        ASSERT_TRUE(s.printDialog);
        EXPECT_TRUE(s.options.testFlag(QAbstractPrintDialog::PrintPageRange));
        EXPECT_EQ(s.options.testFlag(QAbstractPrintDialog::PrintToFile), toFile);
        EXPECT_TRUE(s.rangeShown);
        EXPECT_TRUE(s.listExists);
        EXPECT_FALSE(s.listShown);
        // Printing into a file shows as one more entry of the printer list, and the file's
        // properties (paper size, orientation) are offered as a printer's are.
        EXPECT_EQ(s.printers.filter(QStringLiteral("PDF")).isEmpty(), !toFile) << s.printers.join('|').toStdString();
        if (toFile) {
            EXPECT_TRUE(s.propertiesOffered);
        }
    }
}

// Without a printer the page goes into a PDF file: the paper and orientation chosen in its
// properties are the printer's afterwards, and a page printed then has them.
TEST(PrintDialogs, PaperAndOrientationChosenForAPdfFileReachThePrinter)
{
    QTemporaryDir dir;
    DesktopDialogs dialogs;
    for (const int maxPage : {0, 5}) {
        SCOPED_TRACE(maxPage);
        QPrinter printer(QPrinter::HighResolution);
        const QString file = QDir(dir.path()).filePath(QStringLiteral("page%1.pdf").arg(maxPage));
        printer.setOutputFileName(file);
        ASSERT_NE(printer.pageLayout().pageSize().id(), QPageSize::A5);
        PaperChooser user(QStringLiteral("A5"), true);
        ASSERT_TRUE(dialogs.print(printer, maxPage > 0 ? 1 : 0, maxPage, true)) << user.problem.toStdString();
        EXPECT_TRUE(user.problem.isEmpty()) << user.problem.toStdString();
        EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A5);
        EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
        // A page printed now is A5 across: 210 mm wide, 148 mm high.
        QPainter painter;
        ASSERT_TRUE(painter.begin(&printer));
        painter.drawText(100, 100, QStringLiteral("A5"));
        painter.end();
        const QSizeF mm = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
        EXPECT_NEAR(mm.width(), 210, 1);
        EXPECT_NEAR(mm.height(), 148, 1);
        EXPECT_TRUE(QFileInfo(file).size() > 0);
    }
}

TEST(SaveDialog, EntriesReadExactlyAsGivenAndListTheirOwnFiles)
{
    DesktopDialogs dialogs;
    SaveFileRequest request;
    request.title = QStringLiteral("Записать");
    request.directory = QDir::tempPath();
    request.fileName = QStringLiteral("14_03_2026");
    request.filters = QStringList{"Отчёт (*.txt)", "Отчёт Excel", "Отчёт (*.doc)", "Отчёт (*.htm)"};
    request.patterns = QStringList{"*.txt", "*.csv", "*.doc", "*.htm"};
    QStringList entries;
    QStringList listed;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        if (combo) {
            for (int i = 0; i < combo->count(); ++i)
                entries << combo->itemText(i);
            // The user picks the second entry and a name.
            combo->setCurrentIndex(1);
            emit combo->activated(1);
        }
        listed = dialog->nameFilters();
        dialog->selectFile(QStringLiteral("weekly"));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    poll.start();
    const std::optional<SaveFileChoice> choice = dialogs.saveFile(request);
    EXPECT_EQ(entries, request.filters);
    EXPECT_TRUE(listed.size() == 4 && listed[1].endsWith(QStringLiteral("(*.csv)"))) << listed.join('|').toStdString();
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->filterIndex, 2);
    EXPECT_EQ(QFileInfo(choice->fileName).fileName(), QStringLiteral("weekly"));
}

}  // namespace
