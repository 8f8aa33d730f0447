/*
 * Rewrites the graph page's axis labels. Time labels put "hh:mm" over the date, and value labels
 * outside their chart's range are blanked.
 */
#include "views/chart_labels.h"

#include "report/number_format.h"

QString TimeAxisLabel(const QString& formatted)
{
    return formatted.mid(9, 5) + QLatin1Char('\r') + formatted.left(8);
}

LabelRange ValueAxisLabelRange(GraphChart chart, DisplayMode displayMode)
{
    if (chart == GraphChart::Temperature)
        return {-40, 50};
    return displayMode == DisplayMode::DewPoint ? LabelRange{-60, 60} : LabelRange{0, 100};
}

QString ValueAxisLabel(GraphChart chart, DisplayMode displayMode, const QString& text)
{
    const LabelRange range = ValueAxisLabelRange(chart, displayMode);
    const double value = ParseDecimal(text);
    // Both bounds are kept: with 0..100, "100" stays and "100,5" is blanked.
    if (value < range.lower || value > range.upper)
        return {};
    return text;
}
