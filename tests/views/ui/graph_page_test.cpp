// The graph page through the main window: the two charts as designed and laid out, the build
// handing them the report, the time axes kept in step by zoom, pan and undo on either chart,
// the rewritten labels, the part dividers as painted, and pictures of the page to look at.
#include "support/main_window_fixture.h"
#include "support/screenshots.h"
#include "widgets/bevel_panel.h"
#include "widgets/mask_edit.h"
#include "widgets/radio_group.h"
#include "platform/date_time.h"
#include "report/number_format.h"
#include "views/chart_axis.h"
#include "views/part_dividers.h"
#include "views/ui/graph_setup_dialog.h"
#include "views/ui/graph_page.h"
#include "widgets/time_chart.h"

#include <QComboBox>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTabWidget>

#include <cmath>
#include <set>

namespace {

double at(int d, int h, int mi, int s = 0)
{
    return DayCountOf(QDate(2013, 6, d), ((h * 60 + mi) * 60 + s) * 1000);
}

// Sends one mouse event straight to the widget with both the local and the mapped global position;
// button is the button that caused the event and buttons is what is held afterwards.
void mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // The event lives on the stack, which works because QApplication::sendEvent delivers it before
    // returning.
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A drag from one point to another with the given button, in a few steps.
void drag(QWidget* w, QPoint from, QPoint to, Qt::MouseButton button)
{
    // The press already reports the button as held, so the chart sees a drag starting from the
    // first move.
    mouse(w, QEvent::MouseButtonPress, from, button, button);
    // Four moves at a quarter, half, three quarters and all of the way; from (0,0) to (100,0) they
    // land at 25, 50, 75 and 100. Moves carry no causing button, only the held one, and the last
    // move lands on the release point.
    for (int i = 1; i <= 4; ++i)
        mouse(w, QEvent::MouseMove, from + (to - from) * i / 4, Qt::NoButton, button);
    // After the release nothing is held, so buttons is empty.
    mouse(w, QEvent::MouseButtonRelease, to, button, Qt::NoButton);
    // Lets posted work such as repaints and queued signals run before the test looks at the axes.
    QApplication::processEvents();
}

class GraphPageInWindow : public MainWindowFixture {
protected:
    void SetUp() override
    {
        startAndShow();
        // Report actions are switched on before each test, since the tests build reports and open
        // the graph setup.
        form().setReportActionsEnabled(true);
    }

    // Readings once a minute over a day from 15.06.2013 00:00 with a daily swing, so that the
    // humidity crosses the thresholds 35 and 55 and gets all three colours.
    void buildDay(int count = 1440)
    {
        // Replaces the whole document with a fresh state, so each call starts from nothing.
        ReportState r;
        for (int i = 0; i < count; ++i) {
            // One full sine period over 1440 minutes gives humidity from 25 to 65; at i = 360 the
            // sine is 1 and rh is 65, the maximum that BuildHandsTheReportAndTitleToBothCharts
            // expects.
            const double rh = 45 + 20 * std::sin(2 * M_PI * i / 1440.0);
            // The same period shifted by one radian keeps temperature between 15 and 27 and out of
            // step with humidity.
            const double t = 21 + 6 * std::sin(2 * M_PI * i / 1440.0 + 1);
            // Each reading lies i minutes plus 5 seconds after midnight of the 15th, and values
            // are stored in hundredths, so 45.00 becomes 4500, which fits int16_t even at 6500.
            r.ReportData.push_back({at(15, 0, 0) + i / 1440.0 + 5.0 / 86400, int16_t(std::lround(rh * 100)),
                                    int16_t(std::lround(t * 100))});
        }
        // The interval runs from day zero to the 30th, wide enough to take in every reading.
        r.IntervalStart = 0;
        r.IntervalEnd = at(30, 0, 0);
        // The device number and comment end up in the charts' title, as the build test checks.
        r.DeviceNumberText = QStringLiteral("00A3");
        r.ReportComment = QStringLiteral("склад");
        form().document().replace(r);
        form().setColorChart(true);
        // Thresholds are typed in the edit's own format with a sign and a decimal comma; 35 and 55
        // split the swing into three colour bands.
        textReportControls().humidityLow()->setText(QStringLiteral("+35,0"));
        textReportControls().humidityHigh()->setText(QStringLiteral("+55,0"));
        form().BuildReport(false);
    }
    void showPage3()
    {
        // processEvents lets the tab switch finish showing and laying out the page before charts
        // are grabbed or measured.
        mainControls().pages()->setCurrentWidget(mainControls().graphTab());
        QApplication::processEvents();
    }
    // Any n other than 1 gives the temperature chart; callers use 3 - n to reach the other chart.
    TimeChart* chart(int n) const { return n == 1 ? form().graphPage().humidityChart() : form().graphPage().temperatureChart(); }

    // Every label of a chart's drawing as the chart made it and as the page's handler left it.
    struct Label {
        QString made, drawn;
    };
    struct Labels {
        std::vector<Label> bottom, left;
    };
    // Records labels by wrapping the chart's formatter for the length of a single paint, then
    // putting the original back.
    Labels drawnLabels(TimeChart* c)
    {
        Labels labels;
        Label current;
        // Around the page's own formatter: the chart's text and what the page makes of it.
        const TimeChart::LabelFormatter own = c->labelFormatter();
        // The lambda captures locals by reference; it is valid only until the formatter is
        // restored below.
        c->setLabelFormatter([&](const ChartAxis& axis, const QString& text) {
            current.made = text;
            current.drawn = own(axis, text);
            // Axes are told apart by address, and labels from any other axis are passed through
            // without being recorded.
            if (&axis == &c->bottomAxis())
                labels.bottom.push_back(current);
            else if (&axis == &c->leftAxis())
                labels.left.push_back(current);
            return current.drawn;
        });
        // grab() paints the chart off screen, which runs the formatter once for each label drawn.
        c->grab();
        // Restoring before returning keeps later paints from writing into the dead locals of this
        // call.
        c->setLabelFormatter(own);
        return labels;
    }

};

TEST_F(GraphPageInWindow, ChartsAsDesigned)
{
    MainWindow& f = form();
    EXPECT_EQ(f.graphPage().bevelOuter(), BevelPanel::Bevel::Lowered);
    EXPECT_EQ(f.graphPage().bevelInner(), BevelPanel::Bevel::Raised);
    EXPECT_EQ(f.graphPage().humidityChart()->seriesTitle(), QStringLiteral("RHSerie"));
    EXPECT_EQ(f.graphPage().temperatureChart()->seriesTitle(), QStringLiteral("TSerie"));
    EXPECT_TRUE(f.graphPage().humidityChart()->titleVisible());
    EXPECT_FALSE(f.graphPage().temperatureChart()->titleVisible());
    // With no bottom margin on the humidity chart and no top margin on the temperature chart, the
    // two plots meet.
    EXPECT_EQ(f.graphPage().humidityChart()->marginBottom(), 0);
    EXPECT_EQ(f.graphPage().temperatureChart()->marginTop(), 0);
    for (TimeChart* c : {f.graphPage().humidityChart(), f.graphPage().temperatureChart()}) {
        EXPECT_EQ(c->bottomAxis().title(), QStringLiteral("Время / Дата"));
        EXPECT_EQ(c->bottomAxis().kind(), ChartAxis::Kind::DateTime);
        EXPECT_FALSE(c->rightAxis().visible());
        // The right axis is hidden yet keeps a fixed range of -50 to 100.
        EXPECT_EQ(c->rightAxis().minimum(), -50);
        EXPECT_EQ(c->rightAxis().maximum(), 100);
    }
    // Only the temperature chart shows the shared time axis; the humidity chart keeps just its
    // grid.
    EXPECT_FALSE(f.graphPage().humidityChart()->bottomAxis().visible());
    EXPECT_TRUE(f.graphPage().humidityChart()->bottomAxis().grid());
    EXPECT_TRUE(f.graphPage().temperatureChart()->bottomAxis().visible());
    EXPECT_FALSE(f.graphPage().temperatureChart()->bottomAxis().grid());
    EXPECT_EQ(f.graphPage().humidityChart()->leftAxis().title(), QStringLiteral("Относительная влажность, %"));
    EXPECT_EQ(f.graphPage().temperatureChart()->leftAxis().title(), QStringLiteral("Температура, °C"));
    // The humidity chart's top axis is a bare line with a fixed 0 to 25 range: no labels, ticks or
    // grid, and not automatic.
    const ChartAxis& top = f.graphPage().humidityChart()->topAxis();
    EXPECT_TRUE(top.visible() && top.line());
    EXPECT_FALSE(top.labels() || top.ticks() || top.grid() || top.automatic());
    EXPECT_EQ(top.minimum(), 0);
    EXPECT_EQ(top.maximum(), 25);
    EXPECT_FALSE(f.graphPage().temperatureChart()->topAxis().visible());
}

TEST_F(GraphPageInWindow, ResizeKeepsTheHumidityChartAtHalfThePanelLessSixteen)
{
    MainWindow& f = form();
    showPage3();
    for (const QSize size : {QSize(1016, 718), QSize(800, 601), QSize(1200, 900)}) {
        f.resize(size);
        QApplication::processEvents();
        // The page always fills the graph tab, so its size follows the window.
        ASSERT_EQ(f.graphPage().geometry(), mainControls().graphTab()->rect());
        const int frame = f.graphPage().frameWidth();
        // The inner area is the page less its frame on every side.
        const QRect inner = f.graphPage().rect().adjusted(frame, frame, -frame, -frame);
        // The humidity chart takes half the page height less 16, from the inner top; a page 600
        // high gives 284.
        EXPECT_EQ(f.graphPage().humidityChart()->geometry(), QRect(inner.left(), inner.top(), inner.width(), f.graphPage().height() / 2 - 16));
        // The temperature chart starts on the row below the humidity chart and reaches the inner
        // bottom.
        EXPECT_EQ(f.graphPage().temperatureChart()->geometry(), QRect(inner.left(), f.graphPage().humidityChart()->geometry().bottom() + 1, inner.width(),
                                              inner.bottom() - f.graphPage().humidityChart()->geometry().bottom()));
    }
    // A hidden chart leaves its room to the other; a filling Chart1 takes the whole panel.
    const int frame = f.graphPage().frameWidth();
    const QRect inner = f.graphPage().rect().adjusted(frame, frame, -frame, -frame);
    f.graphPage().humidityChart()->hide();
    EXPECT_EQ(f.graphPage().temperatureChart()->geometry(), inner);
    f.graphPage().humidityChart()->show();
    f.graphPage().temperatureChart()->hide();
    // With the temperature chart hidden, Client alignment lets the humidity chart take the whole
    // inner area.
    f.graphPage().setHumidityAlign(ChartAlign::Client);
    EXPECT_EQ(f.graphPage().humidityChart()->geometry(), inner);
}

TEST_F(GraphPageInWindow, BuildHandsTheReportAndTitleToBothCharts)
{
    buildDay(600);
    for (TimeChart* c : {form().graphPage().humidityChart(), form().graphPage().temperatureChart()}) {
        // 600 readings give 600 points on each chart, ten hours from midnight.
        EXPECT_EQ(c->seriesCount(), 600u);
        EXPECT_EQ(c->titleText(), QStringLiteral("Термогигрометр №00A3 - склад"));
        // The minimum is midnight, not midnight plus 5 seconds, so the charts place points on
        // whole minutes; the last reading at 9:59:05 likewise maps to 9:59.
        EXPECT_EQ(c->seriesMinX(), at(15, 0, 0));
        EXPECT_EQ(c->seriesMaxX(), TruncToMinute(at(15, 9, 59)));
    }
    EXPECT_NEAR(form().graphPage().humidityChart()->seriesMaxY(), 65, 0.01);
    // Over 600 minutes the temperature phase runs from 1 to about 3.61 radians, past the peak but
    // short of the trough, so the lowest point is the last one, about 18.27.
    EXPECT_NEAR(form().graphPage().temperatureChart()->seriesMinY(), 21 + 6 * std::sin(1.0 + 2 * M_PI * 599 / 1440), 0.01);
}

TEST_F(GraphPageInWindow, ZoomPanAndUndoKeepBothTimeAxesInStep)
{
    buildDay();
    showPage3();
    // Each chart in turn does the zooming (a) while the other (b) must follow.
    for (const int from : {1, 2}) {
        TimeChart* a = chart(from);
        TimeChart* b = chart(3 - from);
        SCOPED_TRACE(from);
        const QRect plot = a->plotRect();

        // b's value axis is saved so the test can show that only the time axis is shared.
        const double bLow = b->leftAxis().minimum(), bHigh = b->leftAxis().maximum();
        gui::SignalCount zoomed(a, &TimeChart::zoomed);
        // A left drag from a quarter of the way across to the centre zooms into that span: a
        // quarter of the day, hence under 0.3.
        drag(a, plot.topLeft() + QPoint(plot.width() / 4, 10), plot.center(), Qt::LeftButton);
        EXPECT_EQ(zoomed.count(), 1);
        EXPECT_FALSE(a->bottomAxis().automatic());
        EXPECT_FALSE(a->leftAxis().automatic());
        EXPECT_FALSE(b->bottomAxis().automatic());
        EXPECT_LT(a->bottomAxis().maximum() - a->bottomAxis().minimum(), 0.3) << "a quarter of the day";
        EXPECT_EQ(b->bottomAxis().minimum(), a->bottomAxis().minimum());
        EXPECT_EQ(b->bottomAxis().maximum(), a->bottomAxis().maximum());
        EXPECT_EQ(b->leftAxis().minimum(), bLow) << "value axes stay each chart's own";
        EXPECT_EQ(b->leftAxis().maximum(), bHigh);

        const double before = a->bottomAxis().minimum();
        gui::SignalCount scrolled(a, &TimeChart::scrolled);
        // A right-button drag of 100 px to the right pans, shifting both time axes to earlier
        // times.
        drag(a, plot.center(), plot.center() + QPoint(100, 0), Qt::RightButton);
        // Each step of the drag may scroll, so at least one signal is expected, not exactly one.
        EXPECT_GE(scrolled.count(), 1);
        EXPECT_LT(a->bottomAxis().minimum(), before) << "dragging right shows earlier times";
        EXPECT_EQ(b->bottomAxis().minimum(), a->bottomAxis().minimum());
        EXPECT_EQ(b->bottomAxis().maximum(), a->bottomAxis().maximum());

        gui::SignalCount undone(b, &TimeChart::undoneZoom);
        // A left drag up and to the left undoes the zoom; done on b, it must also reset a.
        drag(b, b->plotRect().center(), b->plotRect().center() - QPoint(60, 40), Qt::LeftButton);
        EXPECT_EQ(undone.count(), 1);
        for (TimeChart* c : {a, b}) {
            EXPECT_TRUE(c->bottomAxis().automatic());
            // After the undo the time axis is automatic again and spans exactly the series.
            EXPECT_EQ(c->bottomAxis().minimum(), c->seriesMinX());
            EXPECT_EQ(c->bottomAxis().maximum(), c->seriesMaxX());
        }
    }
}

TEST_F(GraphPageInWindow, UndoingAZoomReturnsEachValueAxisToItsConfiguredRange)
{
    buildDay();
    const struct {
        int humidityMode, temperatureMode;
        double humidityLow, humidityHigh, temperatureLow, temperatureHigh;
        bool automatic;
    } cases[] = {
        {2, 2, 0, 100, 0, 50, false},  // "Весь диапазон"
        {3, 3, 10, 90, -5, 35, false}, // "Ручной ввод"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.humidityMode);
        // Modes set by index are not handed over at once; leaving the graph page and coming back
        // applies them.
        graphSetupControls().humidityMode()->setCurrentIndex(c.humidityMode);
        graphSetupControls().temperatureMode()->setCurrentIndex(c.temperatureMode);
        graphSetupControls().humidityMinimum()->setText(QStringLiteral("+10,0"));
        graphSetupControls().humidityMaximum()->setText(QStringLiteral("+90,0"));
        graphSetupControls().temperatureMinimum()->setText(QStringLiteral("-05,0"));
        graphSetupControls().temperatureMaximum()->setText(QStringLiteral("+35,0"));
        mainControls().pages()->setCurrentWidget(&form().textReportPage());
        showPage3();
        // Index 0 holds the humidity range and index 1 the temperature range, so chart n uses n -
        // 1 and its partner 2 - n.
        const double lows[] = {c.humidityLow, c.temperatureLow}, highs[] = {c.humidityHigh, c.temperatureHigh};
        for (const int n : {1, 2}) {
            TimeChart* a = chart(n);
            TimeChart* b = chart(3 - n);
            ASSERT_EQ(a->leftAxis().minimum(), lows[n - 1]);
            const QRect plot = a->plotRect();
            drag(a, plot.topLeft() + QPoint(plot.width() / 4, 10), plot.center(), Qt::LeftButton);
            // The pan has a vertical part, so the value axis moves too, which the next assertion
            // makes sure of.
            drag(a, plot.center(), plot.center() + QPoint(30, 20), Qt::RightButton);
            ASSERT_NE(a->leftAxis().minimum(), lows[n - 1]);
            // The other chart's value axis keeps its own zoom until its own undo.
            drag(b, b->plotRect().topLeft() + QPoint(20, 10), b->plotRect().center(), Qt::LeftButton);
            const double bLow = b->leftAxis().minimum();
            // The undo on a returns its value axis to the configured range, not to automatic.
            drag(a, plot.center(), plot.center() - QPoint(60, 40), Qt::LeftButton);
            EXPECT_FALSE(a->leftAxis().automatic());
            EXPECT_EQ(a->leftAxis().minimum(), lows[n - 1]);
            EXPECT_EQ(a->leftAxis().maximum(), highs[n - 1]);
            // b's zoomed value axis is untouched by a's undo, while both time axes go back to
            // automatic.
            EXPECT_EQ(b->leftAxis().minimum(), bLow);
            EXPECT_TRUE(a->bottomAxis().automatic());
            EXPECT_TRUE(b->bottomAxis().automatic());
            // Only b's own undo restores b's configured value range.
            drag(b, b->plotRect().center(), b->plotRect().center() - QPoint(60, 40), Qt::LeftButton);
            EXPECT_EQ(b->leftAxis().minimum(), lows[2 - n]);
            EXPECT_EQ(b->leftAxis().maximum(), highs[2 - n]);
        }
    }
}

TEST_F(GraphPageInWindow, APointWithoutANeighbourShowsAsADotOfItsColour)
{
    // A fresh log: one reading, or several in the same minute (one x position), with the
    // colours on (green inside the thresholds) and in black without them.
    const struct {
        const char* name;
        std::vector<int> seconds;
        bool colours;
        QRgb colour;
    } cases[] = {
        {"one reading", {5}, true, 0x008000},
        {"three readings in one minute", {5, 20, 40}, true, 0x008000},
        {"one reading without colours", {5}, false, 0x000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReportState r;
        for (const int s : c.seconds)
            r.ReportData.push_back({at(15, 12, 18, s), 4500, 2100});
        r.IntervalStart = 0;
        r.IntervalEnd = at(30, 0, 0);
        form().document().replace(r);
        form().setColorChart(c.colours);
        textReportControls().humidityLow()->setText(QStringLiteral("+35,0"));
        textReportControls().humidityHigh()->setText(QStringLiteral("+55,0"));
        form().BuildReport(false);
        showPage3();
        for (TimeChart* ch : {form().graphPage().humidityChart(), form().graphPage().temperatureChart()}) {
            for (const bool grid : {true, false}) {
                ch->leftAxis().setGrid(grid);  // without the grid, black pixels are the series'
                const QImage image = ch->grab().toImage();
                // Two pixels are trimmed from each side of the plot to leave the border and axis
                // lines out of the count.
                const QRect plot = ch->plotRect().adjusted(2, 2, -2, -2);
                int pixels = 0;
                QRect seen;
                for (int y = plot.top(); y <= plot.bottom(); ++y)
                    for (int x = plot.left(); x <= plot.right(); ++x)
                        if ((image.pixel(x, y) & 0xFFFFFF) == c.colour) {
                            ++pixels;
                            // The union of the matching pixels gives their bounding box, which
                            // shows whether they form a dot or a line.
                            seen |= QRect(x, y, 1, 1);
                        }
                // With the grid on and the colour black, grid lines would be counted too, so that
                // combination is skipped.
                if (!grid || c.colour != 0) {
                    // At least 9 pixels (a 3 by 3 dot) within a box no larger than 6 by 6.
                    EXPECT_GE(pixels, 9) << ch->objectName().toStdString();
                    EXPECT_LE(seen.width(), 6) << "a dot, not a line";
                    EXPECT_LE(seen.height(), 6);
                }
            }
            ch->leftAxis().setGrid(true);
        }
        // Spaces become underscores in the file name, e.g. graph_page_one_reading.png.
        Screenshot(form().graphPage(), QStringLiteral("graph_page_%1.png").arg(QString::fromUtf8(c.name).replace(' ', '_')));
    }
}

TEST_F(GraphPageInWindow, AnHourZoomedOnTheTemperatureChartShowsOnTheHumidityChart)
{
    buildDay();
    showPage3();
    TimeChart* t = form().graphPage().temperatureChart();
    // The hour 10:00 to 11:00 as a dragged rectangle on the temperature chart's plot.
    const QRect plot = t->plotRect();
    // Maps a time to a pixel linearly, the series minimum to plot.left() and the maximum to
    // plot.left() + width - 1; this relies on the time axis still being automatic and spanning the
    // series.
    const auto px = [&](double x) {
        return plot.left() + int(std::lround((x - t->seriesMinX()) / (t->seriesMaxX() - t->seriesMinX()) * (plot.width() - 1)));
    };
    // The rectangle runs from 5 px below the plot top to 5 px above its bottom, so the drag goes
    // down and right and zooms.
    drag(t, QPoint(px(at(15, 10, 0)), plot.top() + 5), QPoint(px(at(15, 11, 0)), plot.bottom() - 5), Qt::LeftButton);
    // Two minutes of tolerance allows for a time rounded to a whole pixel.
    const double minute = 1.0 / 1440;
    EXPECT_NEAR(t->bottomAxis().minimum(), at(15, 10, 0), 2 * minute);
    EXPECT_NEAR(t->bottomAxis().maximum(), at(15, 11, 0), 2 * minute);
    EXPECT_EQ(form().graphPage().humidityChart()->bottomAxis().minimum(), t->bottomAxis().minimum());
    EXPECT_EQ(form().graphPage().humidityChart()->bottomAxis().maximum(), t->bottomAxis().maximum());
}

TEST_F(GraphPageInWindow, TimeLabelsReadHoursAndMinutesOverTheDate)
{
    buildDay();
    showPage3();
    TimeChart* t = form().graphPage().temperatureChart();
    // A window from 14:28:30 to 14:31:10 holds exactly three whole minutes: 14:29, 14:30 and
    // 14:31.
    t->bottomAxis().setMinMax(at(15, 14, 28, 30), at(15, 14, 31, 10));
    const Labels labels = drawnLabels(t);
    std::vector<QString> made, drawn;
    for (const Label& l : labels.bottom) {
        made.push_back(l.made);
        drawn.push_back(l.drawn);
    }
    // The time separator comes from the system settings, so the expected text is built with it
    // rather than a fixed colon.
    const QChar sep = SystemDateTimeSeparators().time;
    const auto hm = [&](const char* h, const char* m) { return QString::fromLatin1(h) + sep + QString::fromLatin1(m); };
    const QString day = QStringLiteral("15.06.13");
    // Ticks on whole minutes, so no two labels read the same.
    EXPECT_EQ(made, (std::vector<QString>{day + '|' + hm("14", "29") + sep + "00", day + '|' + hm("14", "30") + sep + "00",
                                          day + '|' + hm("14", "31") + sep + "00"}));
    // The page drops the seconds, puts the time first and moves the date below it after a '\r'.
    EXPECT_EQ(drawn, (std::vector<QString>{hm("14", "29") + '\r' + day, hm("14", "30") + '\r' + day,
                                           hm("14", "31") + '\r' + day}));
    const TimeChart& chart = *form().graphPage().humidityChart();
    // The seconds are cut, not rounded: 14:30:59 still reads 14:30.
    EXPECT_EQ(form().graphPage().labelText(chart, chart.bottomAxis(), QStringLiteral("15.06.13|14:30:59")),
              QStringLiteral("14:30\r15.06.13"));
}

TEST_F(GraphPageInWindow, ValueLabelsOnlyWithinTheQuantitysRange)
{
    buildDay();
    showPage3();
    struct Case {
        int chart;
        int displayMode;
        double min, max;
        double lower, upper;
    };
    // Each case gives the chart, the display mode, the axis range to set, and the bounds within
    // which labels are drawn.
    const Case cases[] = {
        {1, 0, 0, 120, 0, 100}, {1, 2, -20, 120, 0, 100}, {1, 1, -100, 100, -60, 60}, {2, 1, -100, 100, -40, 50},
    };
    for (const Case& c : cases) {
        form().graphPage().setDisplayMode(DisplayMode(c.displayMode), false);
        TimeChart* ch = chart(c.chart);
        ch->leftAxis().setMinMax(c.min, c.max);
        const Labels labels = drawnLabels(ch);
        int shown = 0, blanked = 0;
        for (const Label& l : labels.left) {
            // The chart's own label text is parsed back to the value it stands for.
            const double v = ParseDecimal(l.made);
            const bool inside = v >= c.lower && v <= c.upper;
            // Labels inside the bounds are drawn unchanged; those outside are blanked.
            EXPECT_EQ(l.drawn, inside ? l.made : QString()) << l.made.toStdString();
            ++(inside ? shown : blanked);
        }
        // At least three shown and one blanked, so each case really checks both sides of the cut.
        EXPECT_GT(shown, 2);
        EXPECT_GT(blanked, 0);
    }
}

TEST_F(GraphPageInWindow, PartDividersPaintedAsGreenColumns)
{
    buildDay();
    showPage3();
    struct Case {
        bool enabled;
        int parts;
        int lines;
    };
    // When enabled, n parts give n - 1 dividers; disabled, or a single part, gives none.
    for (const Case c : {Case{true, 7, 6}, Case{true, 2, 1}, Case{false, 7, 0}, Case{true, 1, 0}}) {
        form().graphPage().setPartDividers(c.enabled, c.parts);
        for (TimeChart* ch : {form().graphPage().humidityChart(), form().graphPage().temperatureChart()}) {
            const QImage image = ch->grab().toImage();
            const QRect plot = ch->plotRect();
            // The expected columns come from the same position function, fed the plot's left edge
            // and width.
            const std::vector<int> expected = PartDividerPositions(c.enabled, c.parts, plot.left(), plot.width());
            ASSERT_EQ(int(expected.size()), c.lines);
            // Columns that are green all the way from the plot's top to its bottom.
            std::vector<int> green;
            // The whole image width is scanned, so any other fully green column, for instance from
            // the series, makes the lists differ.
            for (int x = 0; x < image.width(); ++x) {
                bool all = true;
                for (int y = plot.top(); y <= plot.bottom() && all; ++y)
                    all = image.pixelColor(x, y) == QColor(0x00, 0x80, 0x00);
                if (all)
                    green.push_back(x);
            }
            EXPECT_EQ(green, expected) << c.parts << " parts, " << ch->objectName().toStdString();
            if (c.parts == 2) {
                // For two parts the divider lies within 1 px of the plot's middle; a plot at left
                // 50 and 701 wide puts it near 400.
                EXPECT_LE(std::abs(green.front() - (plot.left() + plot.width() / 2)), 1);
            }
        }
    }
}

TEST_F(GraphPageInWindow, DisplayModeSetsTheHumidityAxisTitle)
{
    // Titles are indexed by the selector's item index.
    const char* titles[] = {"Относительная влажность, %", "Температура точки росы, °C", "Абсолютная влажность, г/куб.м"};
    // The order 1, 2, 0 changes the title each step and ends on index 0.
    for (int mode : {1, 2, 0}) {
        textReportControls().modeSelector()->setItemIndex(mode);
        textReportControls().modeSelector()->clicked();
        EXPECT_EQ(form().graphPage().humidityChart()->leftAxis().title(), QString::fromUtf8(titles[mode]));
    }
}

TEST_F(GraphPageInWindow, PicturesOfThePage)
{
    // 400 readings, a little under seven hours.
    buildDay(400);
    form().graphPage().setPartDividers(true, 7);
    showPage3();
    EXPECT_TRUE(ShowsSomething(Screenshot(form(), QStringLiteral("graph_page.png"))));
    for (TimeChart* chart : {form().graphPage().humidityChart(), form().graphPage().temperatureChart()}) {
        const QImage picture = Screenshot(*chart, chart == form().graphPage().humidityChart() ? QStringLiteral("graph_chart1.png")
                                                                                                : QStringLiteral("graph_chart2.png"));
        EXPECT_EQ(picture.size(), chart->size());
        // The series, the white back wall and the black axes at least.
        EXPECT_TRUE(ShowsSomething(picture, 4)) << chart->objectName().toStdString();
    }
    // Index 1 switches the humidity chart to the quantity of the second title.
    textReportControls().modeSelector()->setItemIndex(1);
    textReportControls().modeSelector()->clicked();
    // Hidden temperature chart, Client alignment, its own time axis and a bottom margin of 4 give
    // the humidity chart the whole page.
    form().graphPage().temperatureChart()->hide();
    form().graphPage().setHumidityAlign(ChartAlign::Client);
    form().graphPage().humidityChart()->bottomAxis().setVisible(true);
    form().graphPage().humidityChart()->setMarginBottom(4);
    QApplication::processEvents();
    const QImage alone = Screenshot(*form().graphPage().humidityChart(), QStringLiteral("graph_page_humidity_only.png"));
    // The humidity chart alone fills the page.
    EXPECT_EQ(alone.height(), form().graphPage().humidityChart()->height());
    // The chart must fill more than nine tenths of the page's height.
    EXPECT_GT(form().graphPage().humidityChart()->height(), form().graphPage().height() * 9 / 10);
    EXPECT_TRUE(ShowsSomething(alone, 4));
}

}  // namespace
