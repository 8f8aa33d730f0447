/*
 * Turns a graph setup axis mode into the range of the humidity or temperature value axis. Off and
 * manual behave alike for both axes through one shared helper. Automatic pads the series extremes
 * by a tenth of their span, and full range uses fixed limits for each axis.
 */
#include "views/graph_settings.h"

#include "report/number_format.h"

#include <cmath>

double ManualAxisLimit(const QString& maskText)
{
    // Untyped mask positions hold blanks; they become zeros so the text parses as a number.
    return ParseDecimal(BlanksToZeros(maskText));
}

namespace {

// What the modes common to both axes do: off hides the chart, manual takes the two fields.
// Returns false for the modes each axis treats in its own way.
bool CommonAxisMode(int mode, const QString& manualMin, const QString& manualMax, AxisRangeChoice& c)
{
    if (mode == kAxisOff) {
        c.hidden = true;
        return true;
    }
    if (mode == kAxisManual) {
        c.manualFieldsEnabled = true;
        c.minimum = ManualAxisLimit(manualMin);
        c.maximum = ManualAxisLimit(manualMax);
        return true;
    }
    return false;
}

double Pad(double minimum, double maximum)
{
    // The absolute value keeps the pad from going negative if the extremes arrive swapped. For
    // example, 20 to 70 gives a pad of 5.
    return std::fabs(maximum - minimum) / 10;
}

}  // namespace

AxisRangeChoice HumidityAxisRange(int mode, double seriesMin, double seriesMax, DisplayMode displayMode,
                                  const QString& manualMin, const QString& manualMax)
{
    AxisRangeChoice c;
    if (CommonAxisMode(mode, manualMin, manualMax, c))
        return c;
    switch (mode) {
    case kAxisAutomatic: {
        const double pad = Pad(seriesMin, seriesMax);
        // For a series from 2 to 52 the pad is 5. Since 2 minus 5 is below zero, the minimum
        // becomes 0, except in dew-point mode where it stays at -3. The maximum is 57.
        c.minimum = (seriesMin - pad >= 0 || displayMode == DisplayMode::DewPoint) ? seriesMin - pad : 0.0;
        c.maximum = seriesMax + pad > 100 ? 100.0 : seriesMax + pad;
        break;
    }
    case kAxisFullRange:
        // Any other display mode sets no limits, so the axis stays as it is.
        if (displayMode == DisplayMode::RelativeHumidity || displayMode == DisplayMode::AbsoluteHumidity) {
            c.minimum = 0.0;
            c.maximum = 100.0;
        } else if (displayMode == DisplayMode::DewPoint) {
            c.minimum = -60.0;
            c.maximum = 60.0;
        }
        break;
    default:
        break;
    }
    return c;
}

AxisRangeChoice TemperatureAxisRange(int mode, double seriesMin, double seriesMax, const QString& manualMin,
                                     const QString& manualMax)
{
    AxisRangeChoice c;
    if (CommonAxisMode(mode, manualMin, manualMax, c))
        return c;
    switch (mode) {
    case kAxisAutomatic: {
        const double pad = Pad(seriesMin, seriesMax);
        // There is no clamp here, because temperatures may fall below zero.
        c.minimum = seriesMin - pad;
        c.maximum = seriesMax + pad;
        break;
    }
    case kAxisFullRange:
        c.minimum = 0.0;
        c.maximum = 50.0;
        break;
    default:
        break;
    }
    return c;
}
