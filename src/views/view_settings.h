// What the settings file makes of a report and its charts: the display mode, the thresholds
// and the point colours of the report, the axis modes and manual limits of the charts, each as
// the window has it once it has loaded the file (the texts as its masked fields keep them, the
// display mode as its three-entry selector shows it).
#pragma once

#include "platform/settings.h"
#include "report/report_builder.h"
#include "views/graph_settings.h"

// The four threshold texts of the text report page's masked fields.
struct ThresholdTexts {
    QString minHumidity;
    QString maxHumidity;
    QString minTemperature;
    QString maxTemperature;
};

// A report's settings from what the window holds (and the settings file stands for): the
// display mode, the four threshold texts and whether the chart points take colours.
ReportSettings MakeReportSettings(DisplayMode mode, const ThresholdTexts& thresholds, bool colorChart);

// The threshold texts of the settings file as the masked fields keep them.
ThresholdTexts ThresholdTextsFromStored(const KelSettings& stored);
ReportSettings ReportSettingsFromStored(const KelSettings& stored);
GraphAxisSettings AxisSettingsFromStored(const KelSettings& stored);
