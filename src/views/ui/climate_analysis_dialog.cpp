/*
 * Shows a climate analysis as read-only fixed-width text under the report's title and saves it in
 * one of three forms. showAnalysis keeps the analysis and fills the page from it. save builds a
 * save request from kForms and remembers the chosen form in lastSaveEntry_, a 1-based number that
 * matches the dialog's filter index. It then forces that form's extension onto the name and writes
 * the bytes through WriteExportFile. A write failure is shown as a standard error and does not
 * leave save.
 */
#include "views/ui/climate_analysis_dialog.h"

#include "logging/report_file_error.h"
#include "logging/report_pool.h"
#include "views/climate_analysis_text.h"
#include "views/export_file.h"
#include "widgets/dialogs.h"
#include "widgets/standard_error.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

// One save choice: the label the dialog lists, its file pattern, and the extension forced onto the
// chosen name.
struct AnalysisForm {
    const char* filter;
    const char* pattern;
    const char* extension;
};

// The order matters: position plus one is the filter index the dialog reports and lastSaveEntry_
// stores, and save picks text for 1, CSV for 2 and JSON for any other value.
constexpr AnalysisForm kForms[] = {
    {"Текст (*.txt)", "*.txt", ".txt"},
    {"Таблица по дням CSV (*.csv)", "*.csv", ".csv"},
    {"JSON для программ (*.json)", "*.json", ".json"},
};

}  // namespace

ClimateAnalysisDialog::ClimateAnalysisDialog(Dialogs& dialogs, QString directory, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), directory_(std::move(directory))
{
    setObjectName(QStringLiteral("ClimateAnalysisDialog"));
    setWindowTitle(QStringLiteral("Анализ климата"));
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("AnalysisTitle"));
    // The report's title holds the user's comment: shown as typed, never as markup.
    title_->setTextFormat(Qt::PlainText);
    page_ = new QPlainTextEdit(this);
    page_->setObjectName(QStringLiteral("AnalysisPage"));
    page_->setReadOnly(true);
    page_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The tables of the page are laid out in columns of characters.
    page_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    saveButton_ = new QPushButton(QStringLiteral("Сохранить…"), this);
    saveButton_->setObjectName(QStringLiteral("AnalysisSave"));
    closeButton_ = new QPushButton(QStringLiteral("Закрыть"), this);
    closeButton_->setObjectName(QStringLiteral("AnalysisClose"));
    closeButton_->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton_);
    buttons->addWidget(closeButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title_);
    layout->addWidget(page_, 1);
    layout->addLayout(buttons);
    connect(saveButton_, &QPushButton::clicked, this, Guarded(dialogs_, [this] { save(); }));
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::close);
    resize(980, 640);
}

void ClimateAnalysisDialog::showAnalysis(ClimateAnalysis analysis, const QString& reportTitle)
{
    analysis_ = std::move(analysis);
    title_->setText(reportTitle);
    page_->setPlainText(ClimateAnalysisText(analysis_));
}

void ClimateAnalysisDialog::save()
{
    SaveFileRequest request;
    request.title = QStringLiteral("Сохранить анализ климата");
    request.directory = directory_;
    // lastSaveEntry_ must already be 1 to 3 here, since it indexes kForms at once; after a CSV
    // save the default name is "analysis.csv".
    request.fileName = QStringLiteral("analysis") + QString::fromLatin1(kForms[lastSaveEntry_ - 1].extension);
    for (const AnalysisForm& form : kForms) {
        request.filters << QString::fromUtf8(form.filter);
        request.patterns << QString::fromLatin1(form.pattern);
    }
    request.filterIndex = lastSaveEntry_;
    // owned lives to the end of save, so it spans the dialog call and the write after it.
    const Dialogs::OwnerScope owned(dialogs_, this);
    const std::optional<SaveFileChoice> choice = dialogs_.saveFile(request);
    if (!choice)
        return;
    // Clamped so any index the dialog returns picks a form: 0 becomes 1 (text), 7 becomes 3
    // (JSON).
    lastSaveEntry_ = std::clamp(choice->filterIndex, 1, int(std::size(kForms)));
    // The written name always carries the chosen form's extension, whatever the user typed.
    const QString fileName = ChangeFileExt(choice->fileName, QString::fromLatin1(kForms[lastSaveEntry_ - 1].extension));
    // The text form is rendered again and encoded as UTF-8; the CSV and JSON forms come as bytes
    // already.
    const QByteArray bytes = lastSaveEntry_ == 1   ? ClimateAnalysisText(analysis_).toUtf8()
                             : lastSaveEntry_ == 2 ? ClimateAnalysisCsv(analysis_)
                                                   : ClimateAnalysisJson(analysis_);
    try {
        WriteExportFile(fileName, [&bytes](QIODevice& device) {
            // A short write counts as a failure and becomes a ReportFileError with the device's
            // error text.
            if (device.write(bytes) != bytes.size())
                throw ReportFileError(device.errorString());
        });
    } catch (const ReportFileError& e) {
        // The error is shown and the dialog stays open, so the user can try another name.
        ShowStandardError(dialogs_, e.text());
    }
}
