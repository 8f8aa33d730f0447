/*
 * A bevelled panel holding the humidity and temperature charts and keeping them in step. The
 * constructor wires each chart: dividers are drawn after it paints, tick labels go through
 * labelText, and a zoom or scroll is copied to the other chart's time axis. An undone zoom makes
 * both time axes automatic again, and an event filter watches each chart being shown or hidden.
 * The setters keep the display mode, dividers, alignment and strip height in the page. Each change
 * to the layout calls layOut, which places the charts inside the frame through LayOutCharts.
 */
#include "views/ui/graph_page.h"

#include "views/chart_axis.h"
#include "widgets/time_chart.h"

#include <QEvent>
#include <QPainter>

#include <exception>

GraphPage::GraphPage(QWidget* parent) : BevelPanel(parent)
{
    setObjectName(QStringLiteral("Panel5"));
    setBevels(BevelPanel::Bevel::Lowered, BevelPanel::Bevel::Raised);
    // The starting size. A later resize lays the charts out again through resizeEvent.
    setGeometry(0, 0, 1008, 643);

    humidity_ = new TimeChart(this);
    humidity_->setObjectName(QStringLiteral("Chart1"));
    SetUpHumidityChart(*humidity_);
    temperature_ = new TimeChart(this);
    temperature_->setObjectName(QStringLiteral("Chart2"));
    SetUpTemperatureChart(*temperature_);

    for (TimeChart* chart : {humidity_, temperature_}) {
        // dividers_ and parts_ are read at draw time, so setPartDividers takes effect at the
        // chart's next repaint.
        connect(chart, &TimeChart::afterDraw, this, [this](QPainter& painter, const QRect& plot) {
            DrawPartDividers(dividers_, parts_, painter, plot);
        });
        // The chart is captured so labelText knows which quantity the axis belongs to.
        chart->setLabelFormatter([this, chart](const ChartAxis& axis, const QString& text) { return labelText(*chart, axis, text); });
        // Each chart's partner, the one its zooms and scrolls are copied to.
        TimeChart* other = chart == humidity_ ? temperature_ : humidity_;
        connect(chart, &TimeChart::zoomed, this, [this, chart, other] { follow(chart, other); });
        connect(chart, &TimeChart::scrolled, this, [this, chart, other] { follow(chart, other); });
        connect(chart, &TimeChart::undoneZoom, this, &GraphPage::undoZoom);
        // The filter lets the page hear when this chart is shown or hidden (see eventFilter).
        chart->installEventFilter(this);
    }
    layOut();
}

void GraphPage::showTable(std::shared_ptr<const ReportTable> table)
{
    ShowTableOnCharts(*humidity_, *temperature_, std::move(table));
}

void GraphPage::setDisplayMode(DisplayMode mode, bool titled)
{
    displayMode_ = mode;
    // Without titled, only the labels follow the new mode; the axis title keeps its old text.
    if (titled) {
        humidity_->leftAxis().setTitle(HumidityAxisTitle(mode));
        humidity_->update();
    }
}

void GraphPage::setPartDividers(bool enabled, int parts)
{
    dividers_ = enabled;
    parts_ = parts;
}

// Span and dividers are set before the axes, so they stay in place even when the axis settings
// throw.
void GraphPage::applySetup(const GraphSetup& setup)
{
    setTimeSpan(setup.start, setup.end);
    setPartDividers(setup.dividers, setup.parts);
    applyAxisSettings(setup.axes);
}

void GraphPage::applyAxisSettings(const GraphAxisSettings& settings)
{
    const ChartAlign align = ApplyGraphAxisSettings(
        *humidity_, *temperature_, settings, displayMode_,
        [this](GraphChart chart, bool enabled) { emit manualLimitsEnabled(chart, enabled); });
    // Top recomputes the strip from the page's current height (305 for 643). Client is kept only
    // while humidity shows; when it is hidden, align_ stays as it was.
    if (align == ChartAlign::Top) {
        setHumidityAlign(ChartAlign::Top);
        setHumidityHeight(HumidityStripHeight(height()));
    } else if (!humidity_->isHidden()) {
        setHumidityAlign(ChartAlign::Client);
    }
    layOut();
}

void GraphPage::setTimeSpan(double start, double end)
{
    humidity_->bottomAxis().setMinMax(start, end);
    temperature_->bottomAxis().setMinMax(start, end);
}

std::pair<double, double> GraphPage::seriesSpan() const
{
    // Only the humidity series is read; ShowTableOnCharts gives both charts the same table.
    return {humidity_->seriesMinX(), humidity_->seriesMaxX()};
}

void GraphPage::setHumidityAlign(ChartAlign align)
{
    align_ = align;
    layOut();
}

void GraphPage::setHumidityHeight(int height)
{
    height_ = height;
    layOut();
}

void GraphPage::layOut()
{
    const int frame = frameWidth();
    // Inset by the frame width on every side, so the charts do not cover the bevels.
    LayOutCharts(*humidity_, *temperature_, rect().adjusted(frame, frame, -frame, -frame), align_, height_);
}

QString GraphPage::labelText(const TimeChart& chart, const ChartAxis& axis, const QString& text) const
{
    // The chart is matched by address to tell humidity from temperature.
    return AxisLabelText(chart, &chart == humidity_ ? GraphChart::Humidity : GraphChart::Temperature, displayMode_, axis, text);
}

void GraphPage::resizeEvent(QResizeEvent* event)
{
    BevelPanel::resizeEvent(event);
    layOut();
}

bool GraphPage::eventFilter(QObject* watched, QEvent* event)
{
    // A chart shown or hidden changes what the other one fills.
    if ((watched == humidity_ || watched == temperature_)
        && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        layOut();
    return BevelPanel::eventFilter(watched, event);
}

// After a zoom or pan of the leader: the follower's time axis shows exactly its range.
void GraphPage::follow(TimeChart* leader, TimeChart* follower)
{
    // Both axes are made manual first, so automatic scaling does not override the copied range.
    leader->bottomAxis().setAutomatic(false);
    follower->bottomAxis().setAutomatic(false);
    try {
        // Copying the range may throw; the exception is caught below.
        follower->bottomAxis().setMinMax(leader->bottomAxis().minimum(), leader->bottomAxis().maximum());
    } catch (const std::exception&) {
        // The other chart keeps its range; nothing is said.
    }
    follower->update();
}

// Undoing a zoom on either chart: both time axes automatic again; each value axis returns to
// what it was before the zoom (the chart does that itself).
void GraphPage::undoZoom()
{
    // Both time axes go back to automatic and both charts repaint, whichever chart the undo came
    // from.
    humidity_->bottomAxis().setAutomatic(true);
    temperature_->bottomAxis().setAutomatic(true);
    humidity_->update();
    temperature_->update();
}
