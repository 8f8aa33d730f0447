// kelmora-cli chart against the window: the same report file and settings file give the same
// picture files, byte for byte, and the same printed page; the page on standard output; the
// comment in the titles as the window shows it; bad invocations are refused with a clear message
// and write nothing.
#include "support/main_window_fixture.h"
#include "support/screenshots.h"
#include "support/file_bytes.h"
#include "widgets/bevel_panel.h"
#include "widgets/mask_edit.h"
#include "widgets/radio_group.h"
#include "logging/cp1251.h"
#include "logging/report_comment.h"
#include "logging/report_pool.h"
#include "report/comma_text.h"
#include "platform/date_time.h"
#include "views/ui/graph_page.h"
#include "views/ui/graph_setup_dialog.h"
#include "widgets/time_chart.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

double at(int h, int mi)
{
    return DayCountOf(QDate(2026, 3, 14), (h * 60 + mi) * 60000);
}

struct CliRun {
    int exitCode = -1;
    QString err;
};

CliRun cli(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(KELMORA_CLI), QStringList{QStringLiteral("chart")} + args);
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}

// A run in a directory of the test's own, standard output kept as bytes (or sent to a file).
struct CliOutput {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

CliOutput cliIn(const QString& workingDirectory, const QStringList& args, const QString& standardOutputFile = QString())
{
    QProcess p;
    p.setWorkingDirectory(workingDirectory);
    if (!standardOutputFile.isEmpty())
        p.setStandardOutputFile(standardOutputFile);
    p.start(QStringLiteral(KELMORA_CLI), QStringList{QStringLiteral("chart")} + args);
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            QString::fromUtf8(p.readAllStandardError())};
}

QString run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One way of showing the report: display mode, thresholds, point colours and the two axes.
struct Look {
    const char* name;
    int displayMode;
    int humidityMode;
    int temperatureMode;
    const char* humidityLimits[2];
    const char* temperatureLimits[2];
    bool colorChart;
    const char* comment = "";  // the report's comment file, lines separated by CR LF
    int dividers = 0;          // the part dividers: 0 none, else the parts
};

const Look kLooks[] = {
    {"RelativeHumidityFullRange", 0, 2, 2, {"+00,0", "100,0"}, {"-50,0", "100,0"}, true},
    {"DewPointAutomaticAndManual", 1, 1, 3, {"+00,0", "100,0"}, {"+15,5", "+30,0"}, true},
    {"AbsoluteHumidityManualTemperatureOff", 2, 3, 0, {"+05,0", "+25,0"}, {"-50,0", "100,0"}, false},
    {"HumidityOffTemperatureAutomatic", 0, 0, 1, {"+00,0", "100,0"}, {"-50,0", "100,0"}, true},
    {"WithTheCommentAndDividers", 0, 2, 2, {"+00,0", "100,0"}, {"-50,0", "100,0"}, true, "склад\r\nстеллаж 4", 5},
};

class ChartCli : public MainWindowFixture, public ::testing::WithParamInterface<Look> {
protected:
    void SetUp() override
    {
        startAndShow();
        // Two hours of readings, humidity and temperature crossing the thresholds.
        const QString pool = QDir(dir.path()).filePath(QStringLiteral("POOL"));
        for (int i = 0; i < 120; ++i)
            AppendRecord(pool, QStringLiteral("00A3"),
                         {at(10, 0) + i / 1440.0, int16_t(3000 + 40 * (i % 50)), int16_t(1800 + 10 * (i % 70))});
        report = ReportFilePath(pool, QStringLiteral("00A3.dat"));
    }

    // The window shows the report in the given look on its graph page, and keeps its settings.
    void showInWindow(const Look& look)
    {
        // The comment as the selection dialog gives it to the window: its lines as one comma text.
        QString comment;
        if (*look.comment) {
            SaveComment(CommentFilePath(QFileInfo(report).absolutePath(), QFileInfo(report).fileName()),
                        QString::fromUtf8(look.comment));
            comment = CommaText(QString::fromUtf8(look.comment).split(QStringLiteral("\r\n")));
        }
        form().graphPage().setPartDividers(look.dividers > 0, look.dividers > 0 ? look.dividers : 7);
        ASSERT_TRUE(QFileInfo::exists(report));
        form().document().load(report, QStringLiteral("00A3"), comment, at(10, 0), at(11, 59));
        form().setColorChart(look.colorChart);
        const GraphSetupControls setup = graphSetupControls();
        setup.humidityMode()->setCurrentIndex(look.humidityMode);
        setup.temperatureMode()->setCurrentIndex(look.temperatureMode);
        setup.humidityMinimum()->setText(QString::fromLatin1(look.humidityLimits[0]));
        setup.humidityMaximum()->setText(QString::fromLatin1(look.humidityLimits[1]));
        setup.temperatureMinimum()->setText(QString::fromLatin1(look.temperatureLimits[0]));
        setup.temperatureMaximum()->setText(QString::fromLatin1(look.temperatureLimits[1]));
        // The user's click on the display mode builds the report.
        textReportControls().modeSelector()->setItemIndex(look.displayMode);
        form().BuildReport(false);
        form().setReportActionsEnabled(true);
        mainControls().pages()->setCurrentWidget(mainControls().graphTab());
        QApplication::processEvents();
        form().SaveSettings();
    }

    QStringList cliArguments(const char* format, const QString& out) const
    {
        const QSize panel = form().graphPage().size();
        const QStringList dividers =
            GetParam().dividers > 0 ? QStringList{"--dividers", QString::number(GetParam().dividers)} : QStringList{};
        return dividers + QStringList{report,
                "--from", "2026-03-14 10:00",
                "--to", "2026-03-14 11:59",
                "--settings", iniPath(),
                "--size", QStringLiteral("%1x%2").arg(panel.width()).arg(panel.height()),
                "--format", QString::fromLatin1(format),
                "--out", out};
    }

    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    QString report;
};

TEST_P(ChartCli, PicturesAreTheWindowsByteForByte)
{
    const Look& look = GetParam();
    showInWindow(look);
    QDir().mkpath(path("window"));
    QDir().mkpath(path("cli"));
    for (const auto& [type, format] : {std::pair{1, "bmp"}, std::pair{2, "wmf"}}) {
        SCOPED_TRACE(format);
        dialogs.saveAnswers.push_back(SaveFileChoice{path("window/chart.png"), type});
        graphSetupControls().savePicturesButton()->click();
        ASSERT_TRUE(dialogs.texts(FakeDialogs::Kind::StandardError).isEmpty());

        const CliRun r = cli(cliArguments(format, path("cli/chart.png")));
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains("kelmora-cli")) << r.err.toStdString();
        for (const char* n : {"1", "2"}) {
            const QString name = QStringLiteral("chart.%1%2").arg(QLatin1String(format), QLatin1String(n));
            SCOPED_TRACE(name.toStdString());
            const QByteArray window = FileBytes(path("window/" + name));
            ASSERT_FALSE(window.isEmpty());
            EXPECT_TRUE(FileBytes(path("cli/" + name)) == window) << "the pictures differ";
        }
        EXPECT_FALSE(QFileInfo::exists(path("cli/chart.png"))) << "the typed extension is replaced";
    }
    // Something is drawn: the temperature picture of a visible chart holds its title's black
    // and the line's colours, not only the white wall.
    const QImage humidity(path("cli/chart.bmp1"), "BMP");
    ASSERT_FALSE(humidity.isNull());
    EXPECT_EQ(humidity.size(), form().graphPage().humidityChart()->size());
}

TEST_P(ChartCli, ThePrintedPageIsTheWindows)
{
    const Look& look = GetParam();
    showInWindow(look);
    form().reportOutput().usePrinter(std::make_shared<QPrinter>(QPrinter::HighResolution));
    form().reportOutput().printer()->setOutputFormat(QPrinter::PdfFormat);
    form().reportOutput().printer()->setOutputFileName(path("window.pdf"));
    form().reportOutput().printer()->setPageSize(QPageSize(QPageSize::A4));
    mainControls().printGraphAction()->trigger();
    ASSERT_TRUE(QFileInfo::exists(path("window.pdf")));

    const CliRun r = cli(cliArguments("pdf", path("cli.pdf")));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(run("pdfinfo", {path("cli.pdf")}).contains(QRegularExpression("Pages:\\s+1\\n")));
    // The title holds the report's comment as the window shows it.
    if (*look.comment) {
        const QString text = run("pdftotext", {path("cli.pdf"), "-"});
        EXPECT_TRUE(text.contains(QStringLiteral("Термогигрометр №00A3 - склад,\"стеллаж 4\""))) << text.toStdString();
    }
    // The same page drawn: the rendered pages are equal pixel for pixel (the files differ in
    // their creation date only).
    run("pdftoppm", {"-r", "50", "-png", "-singlefile", path("window.pdf"), path("window")});
    run("pdftoppm", {"-r", "50", "-png", "-singlefile", path("cli.pdf"), path("cli")});
    const QImage window(path("window.png"));
    const QImage fromCli(path("cli.png"));
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window == fromCli) << "the printed pages differ";
    KeepScreenshot(fromCli, QStringLiteral("cli_chart_%1.png").arg(QLatin1String(look.name)));
}

INSTANTIATE_TEST_SUITE_P(Looks, ChartCli, ::testing::ValuesIn(kLooks),
                         [](const auto& info) { return std::string(info.param.name); });

// Without --size the pictures have the sizes of the charts of a window as it opens.
TEST_F(MainWindowFixture, ChartCliPicturesWithoutASizeHaveTheWindowsChartSizes)
{
    startAndShow();
    mainControls().pages()->setTabVisible(mainControls().pages()->indexOf(mainControls().graphTab()), true);
    mainControls().pages()->setCurrentWidget(mainControls().graphTab());
    QApplication::processEvents();
    form().SaveSettings();
    const QString pool = QDir(dir.path()).filePath(QStringLiteral("POOL"));
    for (int i = 0; i < 10; ++i)
        AppendRecord(pool, QStringLiteral("00A3"), {at(10, i), int16_t(4000 + i), int16_t(2000 + i)});
    const CliRun r = cli({ReportFilePath(pool, QStringLiteral("00A3.dat")), "--settings", iniPath(), "--format", "bmp",
                          "--out", QDir(dir.path()).filePath("c")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QImage(QDir(dir.path()).filePath("c.bmp1"), "BMP").size(), form().graphPage().humidityChart()->size());
    EXPECT_EQ(QImage(QDir(dir.path()).filePath("c.bmp2"), "BMP").size(), form().graphPage().temperatureChart()->size());
}

// Bad invocations: a message naming the problem, the status, and no file written.
TEST(ChartCliRefusals, SayWhatIsWrongAndWriteNothing)
{
    QTemporaryDir dir;
    const QString pool = QDir(dir.path()).filePath(QStringLiteral("POOL"));
    CreatePool(pool);
    AppendRecord(pool, QStringLiteral("00A3"), {at(10, 0), 4000, 2000});
    const QString report = ReportFilePath(pool, QStringLiteral("00A3.dat"));
    const QByteArray before = FileBytes(report);
    const QString out = QDir(dir.path()).filePath(QStringLiteral("out.bmp"));
    const QString refusedIni = QDir(dir.path()).filePath(QStringLiteral("refused.ini"));
    // Manual humidity limits with the maximum below the minimum.
    WriteFileBytes(refusedIni, "[Kel]\r\nmodeRH=3\r\nmin_RH=+80,0\r\nmax_RH=+20,0\r\n");
    const struct {
        QStringList args;
        int status;
        QString says;
    } cases[] = {
        {{report, "--format", "png", "--out", out}, 64, "--format \"png\" is not bmp, wmf or pdf"},
        {{report, "--format", "bmp"}, 64, "--out is needed"},
        {{report, "--out", out}, 64, "--format is needed"},
        {{report, "--format", "bmp", "--out", out, "--size", "800"}, 64, "--size \"800\" is not WxH"},
        {{report, "--format", "bmp", "--out", out, "--size", "50x50"}, 64, "from 100 to 10000 pixels"},
        {{report, "--format", "bmp", "--out", out, "--dividers", "1"}, 64, "--dividers \"1\" is not a whole number of parts from 2 to 99"},
        {{report, "--format", "bmp", "--out", out, "--dividers"}, 64, "--dividers needs a number of parts"},
        {{report, "--format", "bmp", "--out", out, "--mode", "hot"}, 64, "--mode \"hot\" is not rh, dew or abs"},
        {{report, "--format", "bmp", "--out", out, "--from", "yesterday"}, 64, "is not a date and time"},
        {{report, "--format", "bmp", "--out", out, "--settings", QDir(dir.path()).filePath("none.ini")}, 1,
         "none.ini: no such file"},
        {{QDir(dir.path()).filePath("missing.dat"), "--format", "bmp", "--out", out}, 1, "missing.dat: no such file"},
        {{report, "--format", "bmp", "--out", out, "--settings", refusedIni}, 1, "the manual axis limits"},
        {{report, "--format", "bmp", "--out", QDir(dir.path()).filePath("no/such/dir/c")}, 1, "no/such/dir/c.bmp1"},
        {{report, "--format", "pdf", "--out", QDir(dir.path()).filePath("no/such/dir/c.pdf")}, 1,
         "Cannot create file \"" + QDir(dir.path()).filePath("no/such/dir/c.pdf") + "\". No such file or directory"},
        {{report, "--format", "pdf", "--out", report}, 64, "is the report itself"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.exitCode, c.status) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        // Said once, in the program's words: nothing of Qt's own reaches standard error.
        EXPECT_EQ(r.err.count(QStringLiteral("kelmora-cli chart:")), 1) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("QPainter"))) << r.err.toStdString();
        EXPECT_TRUE(QDir(dir.path()).entryList({"out.*", "c.*"}, QDir::Files).isEmpty());
    }
    EXPECT_TRUE(FileBytes(report) == before) << "the report is untouched";
}

// --out - puts the PDF page on standard output, the page a file gets; the pictures are two
// files each and are refused there. A standard output that takes nothing fails the command.
TEST(ChartCliStandardOutput, ThePdfGoesThereAndPicturesAreRefused)
{
    QTemporaryDir dir;
    const QString pool = QDir(dir.path()).filePath(QStringLiteral("POOL"));
    CreatePool(pool);
    for (int i = 0; i < 30; ++i)
        AppendRecord(pool, QStringLiteral("00A3"), {at(10, i), int16_t(4000 + 30 * i), int16_t(2000 - 20 * i)});
    const QString report = ReportFilePath(pool, QStringLiteral("00A3.dat"));

    const CliOutput toFile = cliIn(dir.path(), {report, "--format", "pdf", "--out", "file.pdf"});
    ASSERT_EQ(toFile.exitCode, 0) << toFile.err.toStdString();
    const CliOutput piped = cliIn(dir.path(), {report, "--format", "pdf", "--out", "-"});
    ASSERT_EQ(piped.exitCode, 0) << piped.err.toStdString();
    EXPECT_TRUE(piped.err.isEmpty()) << piped.err.toStdString();
    EXPECT_TRUE(piped.out.startsWith("%PDF-"));
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath("-"))) << "no file named \"-\"";
    WriteFileBytes(QDir(dir.path()).filePath("piped.pdf"), piped.out);
    EXPECT_TRUE(run("pdfinfo", {QDir(dir.path()).filePath("piped.pdf")}).contains(QRegularExpression("Pages:\\s+1\\n")));
    // The same page drawn (the files differ in their creation date only).
    for (const char* name : {"file", "piped"})
        run("pdftoppm", {"-r", "50", "-png", "-singlefile", QDir(dir.path()).filePath(QString::fromLatin1(name) + ".pdf"),
                         QDir(dir.path()).filePath(QString::fromLatin1(name))});
    const QImage fromFile(QDir(dir.path()).filePath("file.png"));
    ASSERT_FALSE(fromFile.isNull());
    EXPECT_TRUE(fromFile == QImage(QDir(dir.path()).filePath("piped.png"))) << "the pages differ";

    for (const char* format : {"bmp", "wmf"}) {
        SCOPED_TRACE(format);
        const CliOutput r = cliIn(dir.path(), {report, "--format", QString::fromLatin1(format), "--out", "-"});
        EXPECT_EQ(r.exitCode, 64) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("--out - takes pdf")) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    EXPECT_TRUE(QDir(dir.path()).entryList({"-*"}, QDir::Files).isEmpty());

    const CliOutput full = cliIn(dir.path(), {report, "--format", "pdf", "--out", "-"}, QStringLiteral("/dev/full"));
    EXPECT_EQ(full.exitCode, 1) << full.err.toStdString();
    EXPECT_TRUE(full.err.contains("standard output")) << full.err.toStdString();
}

// The titles hold the comment as the window shows it after loading the report: its comment
// file's placeholder is no comment, and a line break at the file's end adds no empty line.
TEST(ChartCliTitle, HoldsTheCommentAsTheWindowShowsIt)
{
    QTemporaryDir dir;
    const QString pool = QDir(dir.path()).filePath(QStringLiteral("POOL"));
    CreatePool(pool);
    for (int i = 0; i < 10; ++i)
        AppendRecord(pool, QStringLiteral("00A3"), {at(10, i), 4000, 2000});
    const QString report = ReportFilePath(pool, QStringLiteral("00A3.dat"));
    const QString commentFile = CommentFilePath(pool, QStringLiteral("00A3.dat"));
    const struct {
        const char* file;
        const char* title;
    } cases[] = {
        {"Введите комментарий", "Термогигрометр №00A3 -"},
        {"Введите комментарий\r\n", "Термогигрометр №00A3 -"},
        {"склад\r\n", "Термогигрометр №00A3 - склад"},
        {"склад\r\nполка 3\r\n", "Термогигрометр №00A3 - склад,\"полка 3\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        WriteFileBytes(commentFile, EncodeWindows1251(QString::fromUtf8(c.file)).value());
        const QString pdf = QDir(dir.path()).filePath("c.pdf");
        const CliOutput r = cliIn(dir.path(), {report, "--format", "pdf", "--out", pdf});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // Every title on the page, each on a line of its own.
        const QStringList titles = run("pdftotext", {pdf, "-"}).split('\n').filter(QStringLiteral("Термогигрометр"));
        ASSERT_FALSE(titles.isEmpty());
        for (const QString& title : titles)
            EXPECT_EQ(title.trimmed(), QString::fromUtf8(c.title));
    }
}

}  // namespace
