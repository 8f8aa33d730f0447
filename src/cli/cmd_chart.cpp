// kelmora-cli chart: the two charts of a report file as the window draws them, written as the
// window's picture export writes them (two bitmaps or two metafiles) or as its graph printout
// on a PDF page. The charts are made by the window's own code on an off-screen surface, so no
// display is needed.
#include "cli/cli_meter.h"
#include "cli/cli_text.h"
#include "cli/command.h"
#include "cli/report_input.h"
#include "logging/report_file_error.h"
#include "logging/report_pool.h"
#include "platform/error_text.h"
#include "report/report_builder.h"
#include "views/chart_axis.h"
#include "views/export_file.h"
#include "views/view_settings.h"
#include "views/ui/graph_charts.h"
#include "views/ui/graph_page.h"
#include "widgets/time_chart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPixmap>
#include <QPrinter>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <memory>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

constexpr const char* Usage =
    QT_TRANSLATE_NOOP("Cli", "chart FILE [--mode rh|dew|abs] [--from \"YYYY-MM-DD hh:mm\"] [--to \"YYYY-MM-DD hh:mm\"] "
    "[--thresholds \"MINH;MAXH;MINT;MAXT\"] [--size WxH] [--dividers N] [--settings INI] --format bmp|wmf|pdf --out PATH   "
    "chart pictures (PATH.bmp1/.bmp2, PATH.wmf1/.wmf2) or the graph printout as PDF (--out - writes the PDF to "
    "standard output); --dividers: the plot split into N parts (2 to 99) by green lines");

const CommandText Text{"chart", Usage};

// The graph page's panel in the window at its design size: the charts share this area.
constexpr QSize DefaultPanelSize(1012, 626);

struct ChartOptions : ReportInput {
    QSize size = DefaultPanelSize;
    int dividers = 0;  // parts the dividers split the plot into; 0: none
};

// The chart's own options: --size and --dividers.
OptionTaken takeChartOption(const QStringList& args, int& i, ChartOptions& o)
{
    const QString& a = args[i];
    if (a == QLatin1String("--dividers")) {
        // As the graph setup's field takes it: a whole number of parts from 2 to 99.
        bool ok = false;
        const int parts = i + 1 < args.size() ? args[i + 1].trimmed().toInt(&ok) : 0;
        if (!ok || parts < 2 || parts > 99) {
            Text.usageError(i + 1 < args.size() ? Cli::tr("--dividers \"%1\" is not a whole number of parts from 2 to 99").arg(args[i + 1])
                                                : Cli::tr("--dividers needs a number of parts from 2 to 99"));
            return OptionTaken::Bad;
        }
        o.dividers = parts;
        ++i;
        return OptionTaken::Yes;
    }
    if (a != QLatin1String("--size"))
        return OptionTaken::No;
    if (i + 1 >= args.size()) {
        Text.usageError(Cli::tr("--size needs a size WxH in pixels"));
        return OptionTaken::Bad;
    }
    const QString v = args[++i];
    static const QRegularExpression form(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$"));
    const auto m = form.match(v);
    const int w = m.hasMatch() ? m.captured(1).toInt() : 0;
    const int h = m.hasMatch() ? m.captured(2).toInt() : 0;
    // Below this the axes leave no plot; above it a bitmap would take gigabytes.
    if (w < 100 || h < 100 || w > 10000 || h > 10000) {
        Text.usageError(Cli::tr("--size \"%1\" is not WxH with a width and height from 100 to 10000 pixels").arg(v));
        return OptionTaken::Bad;
    }
    o.size = QSize(w, h);
    return OptionTaken::Yes;
}

// The graph printout as the bytes of a PDF file. The printer writes only to a file it opens by
// name, so the page goes to a private temporary file first, which is made here (a failure is
// then said with its reason instead of the printer failing to start) and removed again.
// Throws ReportFileError when the temporary file cannot be made or read back.
QByteArray chartsPdf(TimeChart& humidity, TimeChart& temperature)
{
    const QString pattern = QDir(QDir::tempPath()).filePath(QStringLiteral("kelmora-chart-XXXXXX.pdf"));
    QByteArray path = QFile::encodeName(pattern);
    const int fd = ::mkostemps(path.data(), 4, O_CLOEXEC);
    if (fd < 0)
        throw ReportFileError::cannotCreate(pattern, SystemErrorText(errno));
    struct Removed {
        int fd;
        const QByteArray& path;
        ~Removed()
        {
            ::close(fd);
            ::unlink(path.constData());
        }
    } removed{fd, path};
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QFile::decodeName(path));
    printer.setPageSize(QPageSize(QPageSize::A4));
    PrintCharts(printer, humidity, temperature, QPixmap(QStringLiteral(":/kelmora/logo.png")));
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly) || !file.seek(0))
        throw ReportFileError::cannotOpen(QFile::decodeName(path), SystemErrorText(EIO));
    const QByteArray pdf = file.readAll();
    if (pdf.isEmpty())
        throw ReportFileError::cannotOpen(QFile::decodeName(path), SystemErrorText(EIO));
    return pdf;
}

int run(const QStringList& args)
{
    ChartOptions o;
    if (!ParseReportCommand(Text, args, {QStringLiteral("bmp"), QStringLiteral("wmf"), QStringLiteral("pdf")}, o,
                            [&o](const QStringList& a, int& i) { return takeChartOption(a, i, o); }))
        return ExitUsage;
    const bool toStandardOutput = o.out == kStandardOutputName;
    // Standard output takes one stream: the PDF page, not the two pictures.
    if (toStandardOutput && o.format != QLatin1String("pdf")) {
        Text.error(Cli::tr("--out - takes pdf; the pictures go to files"));
        return ExitUsage;
    }
    // No output may replace the report it is made from (also through a link or another name).
    const QStringList outputs =
        toStandardOutput ? QStringList{}
        : o.format == QLatin1String("pdf")
            ? QStringList{o.out}
            : QStringList{ChangeFileExt(o.out, QLatin1String(".") + o.format + QLatin1String("1")),
                          ChangeFileExt(o.out, QLatin1String(".") + o.format + QLatin1String("2"))};
    for (const QString& output : outputs)
        if (SameReportFile(o.file, output)) {
            Text.error(Cli::tr("--out %1 is the report itself; choose another file").arg(output));
            return ExitUsage;
        }
    // What the window would load at its start: display mode, thresholds, point colours, the
    // axis modes and manual limits. Options given on the command line take the place of theirs.
    const std::optional<KelSettings> stored = LoadStoredSettings(Text, o);
    if (!stored)
        return ExitNoAnswer;
    const QString settingsPath = StoredSettingsPath(o);
    try {
        const std::optional<ReportState> loaded = LoadReportInput(Text, o);
        if (!loaded)
            return ExitNoAnswer;
        const ReportSettings settings = ReportSettingsFor(o, *stored);
        auto table = std::make_shared<const ReportTable>(BuildReport(*loaded, settings, false));

        // The window's graph page at the asked size, off screen, showing the report.
        GraphPage page;
        page.resize(o.size);
        page.setDisplayMode(settings.displayMode, true);
        page.showTable(table);
        page.setPartDividers(o.dividers > 0, o.dividers > 0 ? o.dividers : page.partCount());
        // Laid out once with both charts showing, as the window's page is when it is made: a
        // chart the settings hide keeps that size for its picture, as in the window.
        page.setHumidityAlign(ChartAlign::Top);
        page.setHumidityHeight(HumidityStripHeight(page.height()));
        try {
            page.applyAxisSettings(AxisSettingsFromStored(*stored));
        } catch (const AxisRangeError& e) {
            // As in the window, manual limits with the maximum below the minimum stop the output.
            Text.error(Cli::tr("%1: the manual axis limits of the settings file are refused (\"%2\"); nothing is written")
                           .arg(settingsPath, QString::fromUtf8(e.what())));
            return ExitNoAnswer;
        }
        TimeChart* humidity = page.humidityChart();
        TimeChart* temperature = page.temperatureChart();

        if (o.format == QLatin1String("pdf")) {
            // As every export: into a temporary file beside the target that replaces it only
            // when complete (a failure says why and leaves an older file as it was), or
            // straight to standard output.
            QByteArray pdf;
            try {
                pdf = chartsPdf(*humidity, *temperature);
            } catch (const std::runtime_error&) {
                Text.error(Cli::tr("%1: cannot write the PDF file").arg(o.out));
                return ExitNoAnswer;
            }
            WriteExportFile(o.out, [&pdf](QIODevice& device) { device.write(pdf); });
        } else {
            SaveChartPictures(*humidity, *temperature, o.out, o.format == QLatin1String("wmf"));
        }
    } catch (const ReportFileError& e) {
        Text.error(e.text());
        // A report that is a link or no regular file is the caller's mistake, as with prepare.
        return e.kind() == ReportFileError::Kind::NotRegularFile ? ExitUsage : ExitNoAnswer;
    }
    return 0;
}

const Command chartCommand("chart", Usage, run, Command::Needs::Widgets);

}  // namespace
