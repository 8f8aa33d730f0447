// Printing through a print server with a printer, as on most desktops: a print server of the
// test's own (cupsd with a PDF printer, whose filters apply the job's options as a real printer's
// do) takes the jobs; the machine's printers never see them.
#include "support/main_window_fixture.h"
#include "support/print_dialog_look.h"
#include "support/private_print_server.h"
#include "widgets/dialogs.h"

#include <QAction>
#include <QPrintDialog>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

namespace {

PrivatePrintServer* server = nullptr;

// The server starts before anything in this program asks for printers: the print client takes
// the server's address once, at its first use.
class PrintServerEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        server = new PrivatePrintServer;
        qputenv("CUPS_SERVER", server->socket().toLocal8Bit());
    }
    void TearDown() override
    {
        delete server;
        server = nullptr;
    }
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new PrintServerEnvironment);

double at(int minute)
{
    return DayCountOf(QDate(2026, 3, 14), (10 * 60 + minute) * 60000);
}

QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    return p.waitForFinished(30000) ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

class PrintServer : public MainWindowFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server && server->ok()) << (server ? server->error().toStdString() : "no server");
        startAndShow();
        form().setReportActionsEnabled(true);
    }
    // rows readings a minute apart, as a loaded report of meter 1A2B with the comment "склад".
    void build(int rows)
    {
        std::vector<MeasurementRecord> records;
        for (int i = 0; i < rows; ++i)
            records.push_back({at(i), static_cast<int16_t>(4000 + 10 * i % 5000), 2000});
        setReport(records, QStringLiteral("1A2B"), at(24 * 60), QStringLiteral("склад"));
        form().BuildReport(false);
    }
};

TEST_F(PrintServer, ThePrinterIsTheServersAndTheOnlyOne)
{
    EXPECT_EQ(QPrinterInfo::availablePrinterNames(), QStringList{QString::fromLatin1(PrivatePrintServer::kPrinter)});
    EXPECT_EQ(QPrinterInfo::defaultPrinterName(), QString::fromLatin1(PrivatePrintServer::kPrinter));
}

// The user prints pages 2 to 3 of the table in the real print dialog, which leaves that range
// on the shared printer (also as the print server's job option); the graph's job after it, through
// the real printer setup, must still print its page, under its own name. (Before, the server got
// page-ranges=2-3 for the graph, printed no page and nobody was told.)
TEST_F(PrintServer, TheGraphAfterARangedTablePrintoutPrintsItsPage)
{
    build(150);
    DesktopDialogs desktop;
    dialogs.realPrinting = &desktop;
    // Drives the real dialogs: the table's gets the range 2 to 3, the printer setup is confirmed.
    int dialogsSeen = 0;
    bool allPages = false;
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->property("driven").toBool())
            return;
        dialog->setProperty("driven", true);
        ++dialogsSeen;
        // The table's dialog offers the range (the printer setup has none enabled).
        if (allPages) {
            dialog->findChild<QRadioButton*>(QStringLiteral("printAll"))->click();
        } else if (auto* range = dialog->findChild<QRadioButton*>(QStringLiteral("printRange")); range && range->isEnabled()) {
            range->click();
            dialog->findChild<QSpinBox*>(QStringLiteral("to"))->setValue(3);
            dialog->findChild<QSpinBox*>(QStringLiteral("from"))->setValue(2);
        }
        dialog->accept();
    });
    driver.start();
    mainControls().printTableAction()->trigger();
    const std::vector<PrivatePrintServer::Job> table = server->endedJobs(1);
    ASSERT_EQ(table.size(), 1u) << server->error().toStdString();
    ASSERT_EQ(form().reportOutput().printer()->printRange(), QPrinter::PageRange) << "the range was chosen";
    EXPECT_GE(table[0].pages, 1);
    EXPECT_EQ(table[0].name, QStringLiteral("Kelmora — Термогигрометр №1A2B - склад"));

    mainControls().printGraphAction()->trigger();
    const std::vector<PrivatePrintServer::Job> jobs = server->endedJobs(2);
    ASSERT_EQ(jobs.size(), 2u) << server->error().toStdString();
    EXPECT_EQ(dialogsSeen, 2);
    EXPECT_EQ(jobs[1].pages, 1);
    EXPECT_EQ(jobs[1].name, QStringLiteral("Kelmora — Термогигрометр №1A2B - склад"));
    EXPECT_TRUE(pdfText(server->lastOutput()).contains(QStringLiteral("Термогигрометр №1A2B - склад")));
    EXPECT_TRUE(dialogs.texts(FakeDialogs::Kind::StandardError).isEmpty());

    // All pages of the table after that: the whole table, more sheets than the range had.
    allPages = true;
    mainControls().printTableAction()->trigger();
    const std::vector<PrivatePrintServer::Job> all = server->endedJobs(3);
    ASSERT_EQ(all.size(), 3u) << server->error().toStdString();
    EXPECT_GT(all[2].pages, table[0].pages);
}

// The sheet's width and height in points, as pdfinfo reads them from a printed file.
QSizeF pdfPageSize(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(30000);
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"))
                                          .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// The box of the first word of the title on a printed sheet, as pdftotext finds it: wider than
// high when the page is printed upright on the sheet, higher than wide when across it.
QSizeF titleWordBox(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">Термогигрометр"))
            .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? QSizeF(m.captured(3).toDouble() - m.captured(1).toDouble(), m.captured(4).toDouble() - m.captured(2).toDouble())
                        : QSizeF();
}

// Both print dialogs offer the printer's properties: the paper and orientation chosen there are
// the jobs' (before, every job took the queue's default paper). The graph is printed across
// the A5 sheet as chosen; the table stays upright on it, as it always prints.
TEST_F(PrintServer, PaperAndOrientationFromThePrintersPropertiesReachTheJobs)
{
    build(150);
    DesktopDialogs desktop;
    dialogs.realPrinting = &desktop;
    PaperChooser user(QStringLiteral("A5"), true);
    const QSizeF a5(419.5, 595.3);  // in points, as the sheet lies in the printer
    // The server's jobs so far (of the cases run before in this process).
    const std::size_t before = server->endedJobs(0, 0).size();

    mainControls().printGraphAction()->trigger();
    const std::vector<PrivatePrintServer::Job> graph = server->endedJobs(before + 1);
    ASSERT_EQ(graph.size(), before + 1) << server->error().toStdString();
    EXPECT_TRUE(user.problem.isEmpty()) << user.problem.toStdString();
    EXPECT_EQ(user.confirmed, 1);
    EXPECT_EQ(form().reportOutput().printer()->pageLayout().pageSize().id(), QPageSize::A5);
    EXPECT_EQ(form().reportOutput().printer()->pageLayout().orientation(), QPageLayout::Landscape);
    const QSizeF graphSheet = pdfPageSize(server->lastOutput());
    EXPECT_NEAR(graphSheet.width(), a5.width(), 1);
    EXPECT_NEAR(graphSheet.height(), a5.height(), 1);
    const QSizeF across = titleWordBox(server->lastOutput());
    ASSERT_FALSE(across.isEmpty());
    EXPECT_GT(across.height(), across.width()) << "the graph lies across the sheet";

    mainControls().printTableAction()->trigger();
    const std::vector<PrivatePrintServer::Job> jobs = server->endedJobs(before + 2);
    ASSERT_EQ(jobs.size(), before + 2) << server->error().toStdString();
    EXPECT_TRUE(user.problem.isEmpty()) << user.problem.toStdString();
    EXPECT_EQ(user.confirmed, 2);
    const QSizeF tableSheet = pdfPageSize(server->lastOutput());
    EXPECT_NEAR(tableSheet.width(), a5.width(), 1);
    EXPECT_NEAR(tableSheet.height(), a5.height(), 1);
    const QSizeF upright = titleWordBox(server->lastOutput());
    ASSERT_FALSE(upright.isEmpty());
    EXPECT_GT(upright.width(), upright.height()) << "the table stands upright";
    EXPECT_TRUE(dialogs.texts(FakeDialogs::Kind::StandardError).isEmpty());
}

// With a printer on the list Qt's print dialog is another one than without; the table's still
// offers the range of pages and no free-form list of pages, and no file.
TEST_F(PrintServer, TheTablesDialogOffersARangeButNoListOfPagesWithAPrinterToo)
{
    DesktopDialogs desktop;
    QPrinter printer(QPrinter::HighResolution);
    const Seen s = look([&] { desktop.print(printer, 1, 5, false); });
    ASSERT_TRUE(s.printDialog);
    EXPECT_TRUE(s.rangeShown);
    EXPECT_FALSE(s.listShown);
    EXPECT_TRUE(s.printers.contains(QString::fromLatin1(PrivatePrintServer::kPrinter))) << s.printers.join('|').toStdString();
    EXPECT_TRUE(s.printers.filter(QStringLiteral("PDF")).size() == 1) << "the server's printer, no file entry";
}

}  // namespace
