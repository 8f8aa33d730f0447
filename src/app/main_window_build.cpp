// MainWindow: the builds of the report held in memory, made from the text report page's display
// mode and thresholds and the colour-chart setting, shown on the text and graph pages; and the
// report's output (saving, printing, pictures), which the actions hand to the output room.
#include "app/main_window.h"

#include "report/report_document.h"
#include "views/view_settings.h"
#include "views/ui/report_output.h"
#include "views/ui/graph_page.h"
#include "views/ui/text_report_page.h"
#include "widgets/wait_window.h"
#include "widgets/standard_error.h"

void MainWindow::createDocument()
{
    document_ = new ReportDocument(
        [this] { return MakeReportSettings(textReportPage_->displayMode(), textReportPage_->thresholdTexts(), colorChart_); },
        this);
    connect(document_, &ReportDocument::built, this,
            Guarded(dialogs_, [this](const std::shared_ptr<const ReportTable>& table) {
                textReportPage_->showTable(table);
                graphPage_->showTable(table);
            }));
}

void MainWindow::createOutput()
{
    output_ = new ReportOutput(dialogs_, clock_, programDirectory_, *textReportPage_, *graphPage_, document_->state(),
                               [this] { prepareChartsForOutput(); }, this);
}

void MainWindow::BuildReport(bool FromReading)
{
    document_->build(FromReading);
}
