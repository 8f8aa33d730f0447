// The graph setup dialog on its own (the values it hands over) and through the real window:
// axis modes made into ranges, chart visibility and page layout; the refused range that stops
// the settings; the time span and the dividers on "Ok"; the pickers on opening.
#include "support/main_window_fixture.h"
#include "support/screenshots.h"
#include "widgets/bevel_panel.h"
#include "widgets/mask_edit.h"
#include "platform/date_time.h"
#include "views/chart_axis.h"
#include "views/graph_settings.h"
#include "views/ui/graph_page.h"
#include "views/ui/graph_setup_dialog.h"
#include "widgets/time_chart.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>

#include <vector>

namespace {

double at(int h, int mi, int s = 0)
{
    return DayCountOf(QDate(2026, 3, 14), ((h * 60 + mi) * 60 + s) * 1000);
}

// The dialog alone: what it hands over, and when.
TEST(GraphSetupDialogValues, ItHandsOverWhatItShowsAndOnlyWhenTheUserAsks)
{
    GraphSetupDialog dialog(nullptr);
    const GraphSetupControls controls(dialog);
    EXPECT_EQ(dialog.axisSettings(), GraphAxisSettings{}) << "the design values";

    std::vector<GraphAxisSettings> chosen;
    std::vector<GraphSetup> applied;
    QObject::connect(&dialog, &GraphSetupDialog::axisSettingsChosen,
                     [&](const GraphAxisSettings& s) { chosen.push_back(s); });
    QObject::connect(&dialog, &GraphSetupDialog::setupChosen, [&](const GraphSetup& s) { applied.push_back(s); });

    // Settings put in from the settings file: shown, not handed over; a mode outside the list
    // leaves the list without a choice.
    const GraphAxisSettings stored{kAxisManual, 7, QStringLiteral("+10,0"), QStringLiteral("+90,0"),
                                   QStringLiteral("-05,0"), QStringLiteral("+35,0")};
    dialog.setAxisSettings(stored);
    EXPECT_TRUE(chosen.empty());
    GraphAxisSettings shown = stored;
    shown.temperatureMode = -1;
    EXPECT_EQ(dialog.axisSettings(), shown);

    // The user's choice of a mode hands over the settings as they stand.
    auto* humidityMode = controls.humidityMode();
    humidityMode->setCurrentIndex(kAxisAutomatic);
    EXPECT_TRUE(chosen.empty()) << "a mode set without the user is not handed over";
    emit humidityMode->activated(kAxisAutomatic);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].humidityMode, kAxisAutomatic);
    EXPECT_EQ(chosen[0].temperatureMaximum, QStringLiteral("+35,0"));

    // The manual limits take input as the page says.
    dialog.enableManualLimits(GraphChart::Temperature, true);
    EXPECT_FALSE(controls.humidityMinimum()->isEnabled());
    EXPECT_TRUE(controls.temperatureMaximum()->isEnabled());

    // "Ok": the span of the pickers (to the minute as shown), the dividers and the axes.
    const double start = DayCountOf(QDate(2026, 3, 14), (10 * 60 + 5) * 60000);
    const double end = DayCountOf(QDate(2026, 3, 15), (8 * 60 + 30) * 60000);
    dialog.showSpan(start, end);
    controls.dividers()->setChecked(true);
    controls.parts()->setValue(12);
    dialog.show();
    controls.okButton()->click();
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_DOUBLE_EQ(applied[0].start, start);
    EXPECT_DOUBLE_EQ(applied[0].end, end);
    EXPECT_TRUE(applied[0].dividers);
    EXPECT_EQ(applied[0].parts, 12);
    EXPECT_EQ(applied[0].axes, dialog.axisSettings());
}

class GraphSetup : public MainWindowFixture {
protected:
    void SetUp() override
    {
        startAndShow();
        setRecords({{at(10, 0), 4000, 2000}, {at(11, 0), 6000, 2500}, {at(12, 30, 15), 5000, 2200}});
        form().setReportActionsEnabled(true);
    }
    void setRecords(const std::vector<MeasurementRecord>& records)
    {
        setReport(records, QStringLiteral("00A3"), at(23, 59));
        form().BuildReport(false);
    }
    GraphSetupDialog& dialog() const { return *form().graphSetupDialog(); }
    // The dialog's controls.
    GraphSetupControls setup() const { return GraphSetupControls(dialog()); }
    // A mode picked by the user in one of the two lists.
    void pick(QComboBox* list, int mode)
    {
        list->setCurrentIndex(mode);
        emit list->activated(mode);
    }
    std::pair<double, double> range(const ChartAxis& axis) const { return {axis.minimum(), axis.maximum()}; }
    TimeChart& chart1() const { return *form().graphPage().humidityChart(); }
    TimeChart& chart2() const { return *form().graphPage().temperatureChart(); }
    // Inside the open dialog: the pickers, a picture of it, a new span and dividers, "Ok".
    void checkOpenDialog();
};

TEST_F(GraphSetup, AxisModesSetTheValueRangesAtOnce)
{
    pick(setup().humidityMode(), kAxisAutomatic);
    pick(setup().temperatureMode(), kAxisAutomatic);
    EXPECT_EQ(range(chart1().leftAxis()), std::make_pair(38.0, 62.0));
    EXPECT_NEAR(chart2().leftAxis().minimum(), 19.5, 1e-9);
    EXPECT_NEAR(chart2().leftAxis().maximum(), 25.5, 1e-9);
    EXPECT_FALSE(setup().humidityMinimum()->isEnabled());

    pick(setup().humidityMode(), kAxisFullRange);
    pick(setup().temperatureMode(), kAxisFullRange);
    EXPECT_EQ(range(chart1().leftAxis()), std::make_pair(0.0, 100.0));
    EXPECT_EQ(range(chart2().leftAxis()), std::make_pair(0.0, 50.0));

    setup().temperatureMinimum()->setText("-05,0");
    setup().temperatureMaximum()->setText("+35,5");
    pick(setup().temperatureMode(), kAxisManual);
    EXPECT_EQ(range(chart2().leftAxis()), std::make_pair(-5.0, 35.5));
    EXPECT_TRUE(setup().temperatureMinimum()->isEnabled());
    EXPECT_TRUE(setup().temperatureMaximum()->isEnabled());
    EXPECT_FALSE(setup().humidityMinimum()->isEnabled());
}

TEST_F(GraphSetup, HiddenChartsAndTheLayoutOfThePage)
{
    mainControls().pages()->setCurrentWidget(mainControls().graphTab());
    QApplication::processEvents();
    const int panel = form().graphPage().height();

    pick(setup().humidityMode(), kAxisAutomatic);
    pick(setup().temperatureMode(), kAxisAutomatic);
    EXPECT_FALSE(chart1().isHidden());
    EXPECT_FALSE(chart2().isHidden());
    EXPECT_EQ(chart1().height(), panel / 2 - 16);
    EXPECT_FALSE(chart1().bottomAxis().visible());
    EXPECT_TRUE(chart2().bottomAxis().visible());
    EXPECT_TRUE(chart1().titleVisible());
    EXPECT_FALSE(chart2().titleVisible());

    // Only the temperature chart: it fills the page with its own title and the time axis.
    pick(setup().humidityMode(), kAxisOff);
    EXPECT_TRUE(chart1().isHidden());
    EXPECT_EQ(chart2().height(), panel - 2 * form().graphPage().contentsMargins().top());
    EXPECT_TRUE(chart2().titleVisible());
    EXPECT_TRUE(chart2().bottomAxis().visible());

    // Only the humidity chart.
    pick(setup().humidityMode(), kAxisAutomatic);
    pick(setup().temperatureMode(), kAxisOff);
    EXPECT_TRUE(chart2().isHidden());
    EXPECT_TRUE(chart1().bottomAxis().visible());
    EXPECT_GT(chart1().height(), panel / 2);

    pick(setup().humidityMode(), kAxisOff);
    EXPECT_TRUE(chart1().isHidden());
    EXPECT_TRUE(chart2().isHidden());
}

TEST_F(GraphSetup, ARefusedMaximumStopsTheSettingsThere)
{
    pick(setup().temperatureMode(), kAxisFullRange);
    setup().humidityMinimum()->setText("+80,0");
    setup().humidityMaximum()->setText("+20,0");
    setup().humidityMode()->setCurrentIndex(kAxisManual);
    setup().temperatureMode()->setCurrentIndex(kAxisAutomatic);
    try {
        form().graphPage().applyAxisSettings(dialog().axisSettings());
        FAIL() << "the humidity axis must refuse 20 after 80";
    } catch (const AxisRangeError& e) {
        EXPECT_STREQ(e.what(), "Axis Maximum Value must be >= Minimum");
    }
    EXPECT_EQ(range(chart1().leftAxis()), std::make_pair(80.0, 10000.0));
    // The temperature axis was not reached: still the wide range, not its automatic limits.
    EXPECT_EQ(range(chart2().leftAxis()), std::make_pair(-10000.0, 10000.0));
    // The humidity limits were taken up before the refusal.
    EXPECT_TRUE(setup().humidityMinimum()->isEnabled());
    EXPECT_FALSE(setup().temperatureMinimum()->isEnabled());
}

TEST_F(GraphSetup, OpeningPutsTheSeriesSpanIntoThePickersAndOkSetsTheTimeSpanAndDividers)
{
    bool ran = false;
    gui::whileModal(dialog(), [&] {
        ran = true;
        checkOpenDialog();
    });
    mainControls().graphSetupAction()->trigger();
    ASSERT_TRUE(ran);
    EXPECT_FALSE(dialog().isVisible());
    for (TimeChart* chart : {&chart1(), &chart2()}) {
        EXPECT_FALSE(chart->bottomAxis().automatic());
        EXPECT_DOUBLE_EQ(chart->bottomAxis().minimum(), at(11, 0));
        EXPECT_DOUBLE_EQ(chart->bottomAxis().maximum(), at(12, 0, 30));
    }
    EXPECT_TRUE(form().graphPage().partDividersEnabled());
    EXPECT_EQ(form().graphPage().partCount(), 3);
}

void GraphSetup::checkOpenDialog()
{
    EXPECT_EQ(setup().startDate()->date(), QDate(2026, 3, 14));
    EXPECT_EQ(setup().startTime()->time(), QTime(10, 0));
    EXPECT_EQ(setup().endTime()->time(), QTime(12, 30));  // the series holds minutes
    EXPECT_TRUE(ShowsSomething(Screenshot(dialog(), QStringLiteral("select_form.png"))));

    // A start after the end gives the same span as the two swapped.
    setup().startTime()->setTime(QTime(12, 0, 30));
    setup().endTime()->setTime(QTime(11, 0));
    setup().dividers()->setChecked(true);
    setup().parts()->setValue(3);
    setup().okButton()->click();
}

TEST_F(GraphSetup, WithoutPointsThePickersShowDayZero)
{
    setRecords({});
    gui::whileModal(dialog(), [&] {
        EXPECT_EQ(setup().startDate()->date(), QDate(1899, 12, 30));
        EXPECT_EQ(setup().startTime()->time(), QTime(0, 0));
    });
    mainControls().graphSetupAction()->trigger();
}

TEST_F(GraphSetup, OkClosesTheDialogEvenWhenAnAxisRefusesItsLimits)
{
    dialog().show();
    QApplication::processEvents();
    setup().temperatureMinimum()->setText("+30,0");
    setup().temperatureMaximum()->setText("+10,0");
    setup().temperatureMode()->setCurrentIndex(kAxisManual);
    setup().dividers()->setChecked(true);
    setup().okButton()->click();
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_TRUE(dialogs.texts(FakeDialogs::Kind::StandardError).isEmpty()) << "the refusal comes after the dialog is closed";
    QApplication::processEvents();
    EXPECT_EQ(dialogs.texts(FakeDialogs::Kind::StandardError), QStringList{"Axis Maximum Value must be >= Minimum."});
    EXPECT_TRUE(form().graphPage().partDividersEnabled());
}

TEST_F(GraphSetup, ShowingTheGraphPageAppliesTheModes)
{
    setup().humidityMode()->setCurrentIndex(kAxisOff);  // chosen without the user: not applied yet
    EXPECT_FALSE(chart1().isHidden());
    mainControls().pages()->setCurrentWidget(mainControls().graphTab());
    QApplication::processEvents();
    EXPECT_TRUE(chart1().isHidden());
}

}  // namespace
