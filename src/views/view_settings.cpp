/*
 * Turns what the window holds, or what the settings file stored, into report settings and
 * chart-axis settings. Every stored threshold and axis limit passes through MaskedFieldText, so it
 * arrives as the masked fields would keep it.
 */
#include "views/view_settings.h"

#include "report/number_format.h"


ReportSettings MakeReportSettings(DisplayMode mode, const ThresholdTexts& thresholds, bool colorChart)
{
    ReportSettings settings;
    settings.displayMode = mode;
    settings.minHumidityText = thresholds.minHumidity;
    settings.maxHumidityText = thresholds.maxHumidity;
    settings.minTemperatureText = thresholds.minTemperature;
    settings.maxTemperatureText = thresholds.maxTemperature;
    settings.colorChart = colorChart;
    return settings;
}

ThresholdTexts ThresholdTextsFromStored(const KelSettings& stored)
{
    // The order matches ThresholdTexts: humidity minimum and maximum, then temperature minimum and
    // maximum.
    return {MaskedFieldText(stored.minHumidity), MaskedFieldText(stored.maxHumidity),
            MaskedFieldText(stored.minTemperature), MaskedFieldText(stored.maxTemperature)};
}

ReportSettings ReportSettingsFromStored(const KelSettings& stored)
{
    // The selector has three entries; a stored mode beyond them selects the last.
    return MakeReportSettings(DisplayMode(DisplayModeEntry(stored.displayMode)), ThresholdTextsFromStored(stored),
                              stored.colorChart);
}

GraphAxisSettings AxisSettingsFromStored(const KelSettings& stored)
{
    GraphAxisSettings axes;
    // The axis modes are copied as stored; only the four limits go through MaskedFieldText.
    axes.humidityMode = stored.humidityAxisMode;
    axes.temperatureMode = stored.temperatureAxisMode;
    axes.humidityMinimum = MaskedFieldText(stored.humidityAxisMin);
    axes.humidityMaximum = MaskedFieldText(stored.humidityAxisMax);
    axes.temperatureMinimum = MaskedFieldText(stored.temperatureAxisMin);
    axes.temperatureMaximum = MaskedFieldText(stored.temperatureAxisMax);
    return axes;
}
