/*
 * Builds and drives the two time charts of the graph page. It sets up each chart's axes, puts a
 * table on both, gives the tick label text and draws the green part dividers.
 * ApplyGraphAxisSettings turns the graph settings into value ranges, visibility, titles and
 * margins. It also returns the alignment that LayOutCharts then uses to place the pair in the
 * panel. The charts leave the program as two picture files, bitmap or metafile, each opened
 * through openForWriting, or as one printed page. File and printer failures reach the caller as
 * exceptions.
 */
#include "views/ui/graph_charts.h"

#include "logging/report_file_error.h"
#include "logging/report_pool.h"
#include "views/chart_axis.h"
#include "views/graph_settings.h"
#include "views/part_dividers.h"
#include "widgets/print_job.h"
#include "widgets/time_chart.h"
#include "widgets/wmf_paint_device.h"

#include <QBitmap>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>

#include <algorithm>

namespace {

// The design both charts share. The right axis gets a fixed -50..100 range and is hidden.
void setUpChart(TimeChart& chart, const QString& seriesTitle, const QString& leftTitle)
{
    chart.setSeriesTitle(seriesTitle);
    chart.bottomAxis().setTitle(QStringLiteral("Время / Дата"));
    chart.leftAxis().setTitle(leftTitle);
    chart.rightAxis().setMinMax(-50, 100);
    chart.rightAxis().setVisible(false);
}

// Minimum first, then maximum; an axis that refuses the maximum stops the settings there.
void setRange(ChartAxis& axis, const AxisRangeChoice& choice)
{
    if (choice.minimum)
        axis.setMinimum(*choice.minimum);
    if (choice.maximum)
        axis.setMaximum(*choice.maximum);
}

// An existing file is truncated. On failure the error carries the absolute path, so the message
// names the full file. The file is returned so the call can sit inside an expression.
QFile& openForWriting(QFile& file)
{
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ReportFileError::cannotCreate(QFileInfo(file.fileName()).absoluteFilePath(), file.errorString());
    return file;
}

// The chart drawn as on screen, at its size.
void saveChartBitmap(TimeChart& chart, const QString& fileName)
{
    // A chart of zero size, one never laid out, still gives a 1×1 picture rather than an empty
    // image.
    const QSize size = chart.size().expandedTo(QSize(1, 1));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // Scoped so the painter has finished drawing before the image is encoded.
        QPainter painter(&image);
        chart.render(painter, QRect(QPoint(0, 0), size), 0);
    }
    QFile file(fileName);
    // The file is opened before encoding, so a file that cannot be created throws before any image
    // work is written.
    QImageWriter writer(&openForWriting(file), "BMP");
    if (!writer.write(image))
        throw ReportFileError::cannotCreate(QFileInfo(fileName).absoluteFilePath(), writer.errorString());
}

void saveChartMetafile(TimeChart& chart, const QString& fileName)
{
    const QSize size = chart.size().expandedTo(QSize(1, 1));
    WmfPaintDevice device(size.width(), size.height());
    {
        // The painter ends with this scope, before device.bytes() reads the result.
        QPainter painter(&device);
        chart.render(painter, QRect(QPoint(0, 0), size), 0);
    }
    QFile file(fileName);
    const QByteArray bytes = device.bytes();
    // A short write is reported like a file that could not be created.
    if (openForWriting(file).write(bytes) != bytes.size())
        throw ReportFileError::cannotCreate(QFileInfo(fileName).absoluteFilePath(), file.errorString());
}

// The logo without its background: the colour of its lower-left pixel is not drawn.
QPixmap transparentLogo(const QPixmap& logo)
{
    // A null logo has no pixel to take a colour from and is returned unchanged.
    if (logo.isNull())
        return logo;
    const QImage image = logo.toImage();
    QPixmap out = logo;
    // The mask hides every pixel of the lower-left colour anywhere in the logo, not only at its
    // border.
    out.setMask(QBitmap::fromImage(image.createMaskFromColor(image.pixel(0, image.height() - 1), Qt::MaskInColor)));
    return out;
}

}  // namespace

QString HumidityAxisTitle(DisplayMode displayMode)
{
    switch (displayMode) {
    case DisplayMode::DewPoint:
        return QStringLiteral("Температура точки росы, °C");
    case DisplayMode::AbsoluteHumidity:
        return QStringLiteral("Абсолютная влажность, г/куб.м");
    // Every other mode, RelativeHumidity included, gets the relative-humidity title.
    default:
        return QStringLiteral("Относительная влажность, %");
    }
}

void SetUpHumidityChart(TimeChart& chart)
{
    // The title starts as relative humidity; GraphPage::setDisplayMode replaces it for the current
    // mode.
    setUpChart(chart, QStringLiteral("RHSerie"), HumidityAxisTitle(DisplayMode::RelativeHumidity));
    chart.setTitleVisible(true);
    chart.setMarginBottom(0);
    chart.bottomAxis().setVisible(false);
    chart.topAxis().setMinMax(0, 25);
}

void SetUpTemperatureChart(TimeChart& chart)
{
    setUpChart(chart, QStringLiteral("TSerie"), QStringLiteral("Температура, °C"));
    chart.setTitleVisible(false);
    chart.setMarginTop(0);
    chart.bottomAxis().setGrid(false);
    chart.topAxis().setVisible(false);
}

void ShowTableOnCharts(TimeChart& humidity, TimeChart& temperature, std::shared_ptr<const ReportTable> table)
{
    // The title is read before the table is moved into the temperature chart at the next call but
    // one. A null table gives an empty title.
    const QString title = table ? table->title() : QString();
    // The humidity chart gets a copy of the pointer, so both charts share the same table.
    humidity.setSeries(table, ChartSeries::Humidity);
    temperature.setSeries(std::move(table), ChartSeries::Temperature);
    humidity.setTitleText(title);
    temperature.setTitleText(title);
}

QString AxisLabelText(const TimeChart& chart, GraphChart which, DisplayMode displayMode, const ChartAxis& axis, const QString& text)
{
    // The axis is recognised by address, so only this chart's own bottom and left axes get special
    // labels; any other axis keeps its text.
    if (&axis == &chart.bottomAxis())
        return TimeAxisLabel(text);
    if (&axis == &chart.leftAxis())
        return ValueAxisLabel(which, displayMode, text);
    return text;
}

void DrawPartDividers(bool enabled, int parts, QPainter& painter, const QRect& plot)
{
    // A dark green pen one unit wide with no fill; each divider runs the full height of the plot.
    painter.setPen(QPen(QColor(0x00, 0x80, 0x00), 1, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    for (const int x : PartDividerPositions(enabled, parts, plot.left(), plot.width()))
        painter.drawLine(x, plot.top(), x, plot.bottom());
}

ChartAlign ApplyGraphAxisSettings(TimeChart& chart1, TimeChart& chart2, const GraphAxisSettings& settings,
                                  DisplayMode displayMode, const std::function<void(GraphChart, bool)>& fieldsEnabled)
{
    // Both field sets are turned off first; applyAxis then turns each back on according to its own
    // choice.
    if (fieldsEnabled) {
        fieldsEnabled(GraphChart::Humidity, false);
        fieldsEnabled(GraphChart::Temperature, false);
    }
    // Both charts are shown first, so a chart hidden by earlier settings can come back; only
    // choice.hidden hides it again.
    chart1.setVisible(true);
    chart2.setVisible(true);
    for (TimeChart* chart : {&chart1, &chart2}) {
        // From this wide range any limits within it can be set one after the other.
        ChartAxis& left = chart->leftAxis();
        left.setAutomatic(false);
        left.setMinMax(-10000, 10000);
        // The range set from here on is the one undoing a later zoom returns to.
        chart->keepValueAxisForUndo();
    }
    chart1.setTitleVisible(true);
    chart2.setTitleVisible(false);

    // The charts show what was set, also when an axis refuses its range half-way.
    struct Repaint {
        TimeChart& chart1;
        TimeChart& chart2;
        ~Repaint()
        {
            chart1.update();
            chart2.update();
        }
    } repaint{chart1, chart2};
    // The chart is hidden before its fields and range are set, so a hidden chart still has its
    // fields told and its range applied.
    const auto applyAxis = [&](TimeChart& chart, GraphChart which, const AxisRangeChoice& choice) {
        if (choice.hidden)
            chart.setVisible(false);
        if (fieldsEnabled)
            fieldsEnabled(which, choice.manualFieldsEnabled);
        setRange(chart.leftAxis(), choice);
    };
    // Humidity comes first: if its range throws, the temperature chart's fields stay off and its
    // range, visibility and margins are not set.
    applyAxis(chart1, GraphChart::Humidity,
              HumidityAxisRange(settings.humidityMode, chart1.seriesMinY(), chart1.seriesMaxY(), displayMode,
                                settings.humidityMinimum, settings.humidityMaximum));
    applyAxis(chart2, GraphChart::Temperature,
              TemperatureAxisRange(settings.temperatureMode, chart2.seriesMinY(), chart2.seriesMaxY(),
                                   settings.temperatureMinimum, settings.temperatureMaximum));

    // Read only after both choices are applied, since applyAxis may have hidden either chart.
    const bool show1 = !chart1.isHidden();
    const bool show2 = !chart2.isHidden();
    // With both charts showing, only the lower chart draws the time axis, and the margins between
    // them are zero so the two strips meet.
    if (show1 && show2) {
        chart1.bottomAxis().setVisible(false);
        chart2.bottomAxis().setVisible(true);
        chart1.setMarginBottom(0);
        chart2.setMarginTop(0);
        return ChartAlign::Top;
    }
    // With one chart showing, it fills the panel with its own time axis and a margin of 4. When
    // only temperature shows, it takes the title too. With neither showing, nothing changes but
    // the return value.
    if (show1) {
        chart1.setMarginBottom(4);
        chart2.setMarginTop(4);
        chart1.bottomAxis().setVisible(true);
        chart2.bottomAxis().setVisible(false);
    } else if (show2) {
        chart1.setMarginBottom(4);
        chart2.setMarginTop(4);
        chart2.bottomAxis().setVisible(true);
        chart1.bottomAxis().setVisible(false);
        chart2.setTitleVisible(true);
        chart1.setTitleVisible(false);
    }
    return ChartAlign::Client;
}

// A panel 643 high gives 321 - 16 = 305. A panel lower than 32 gives a negative height, which
// LayOutCharts clamps to 0.
int HumidityStripHeight(int panelHeight)
{
    // Integer division toward zero, as the page always did.
    return panelHeight / 2 - 16;
}

void LayOutCharts(TimeChart& chart1, TimeChart& chart2, const QRect& area, ChartAlign align, int chart1Height)
{
    QRect rest = area;
    // The humidity chart first, as the classic alignment does: the top-aligned chart takes its
    // strip, the filling one what is left.
    if (!chart1.isHidden()) {
        if (align == ChartAlign::Top) {
            // Keeps the strip inside the area: a height of -16 becomes 0, and 400 in an area 300
            // high becomes 300.
            const int height = std::clamp(chart1Height, 0, std::max(0, rest.height()));
            chart1.setGeometry(rest.left(), rest.top(), rest.width(), height);
            rest.setTop(rest.top() + height);
        } else {
            // rest stays the whole area here, so Client suits only the case where at most one
            // chart shows, which is when ApplyGraphAxisSettings returns it.
            chart1.setGeometry(rest);
        }
    }
    if (!chart2.isHidden())
        chart2.setGeometry(rest);
}

void SaveChartPictures(TimeChart& humidity, TimeChart& temperature, const QString& typedName, bool metafile)
{
    // "data.txt" gives "data.bmp1", and the second name, made from that, gives "data.bmp2".
    const QString first = ChangeFileExt(typedName, metafile ? QStringLiteral(".wmf1") : QStringLiteral(".bmp1"));
    const QString second = ChangeFileExt(first, metafile ? QStringLiteral(".wmf2") : QStringLiteral(".bmp2"));
    // Both savers have the same signature, so one pointer chooses the format for both files.
    const auto save = metafile ? &saveChartMetafile : &saveChartBitmap;
    // If the humidity picture throws, the temperature picture is not written.
    save(humidity, first);
    save(temperature, second);
}

void PrintCharts(QPrinter& printer, TimeChart& chart1, TimeChart& chart2, const QPixmap& logo)
{
    QPainter painter;
    BeginPrintJob(painter, printer);
    // The page's drawing area in printer pixels.
    const QRect page(0, 0, printer.width(), printer.height());
    // R and B lie one past the last pixel column and row.
    const int L = page.left(), T = page.top(), R = page.right() + 1, B = page.bottom() + 1;
    // 200 printer pixels stay free above the charts, where the logo goes.
    const int top = T + 200;
    // A page 6000 high gives half = 2900, so chart1 takes rows 200..3099 and chart2 takes rows
    // 3100..5999.
    const int half = (B - top) / 2;
    // Both charts, visible on screen or not, as they were drawn last; laid out one and a half
    // times their screen size so texts and lines keep two thirds of their screen proportion.
    chart1.render(painter, QRect(QPoint(L, top), QPoint(R - 1, half + 200 - 1)), -50);
    chart2.render(painter, QRect(QPoint(L, half + 200), QPoint(R - 1, 2 * half + 200 - 1)), -50);
    // The logo last, stretched, over whatever lies there.
    painter.drawPixmap(QRect(QPoint(100, 100), QPoint(R / 10 + 100 - 1, (2 * half + 200) / 20 + 100 - 1)),
                       transparentLogo(logo));
    // Ending the painter finishes the page before the function returns.
    painter.end();
}
