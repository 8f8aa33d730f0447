// A look at the real print dialog a call opens: its options, whether its page range and its
// free-form page list show, whether it offers the printer's properties, and its printers; the
// dialog is cancelled after the look.
#pragma once

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <utility>

struct Seen {
    bool printDialog = false;
    QAbstractPrintDialog::PrintDialogOptions options;
    bool rangeShown = false;
    bool listShown = false;
    bool listExists = false;  // the dialog has the list field at all (Qt names it so)
    bool printerList = false;
    QStringList printers;
    bool propertiesOffered = false;  // the button to the printer's properties shows and can be clicked
};

inline bool shown(QWidget* dialog, const char* name)
{
    const auto widgets = dialog->findChildren<QWidget*>(QString::fromLatin1(name));
    // Shown unless hidden itself (the dialog's options part may be folded away as a whole).
    return std::any_of(widgets.begin(), widgets.end(), [](QWidget* w) { return !w->isHidden(); });
}

// Runs open(); looks at the dialog it shows and cancels it.
inline Seen look(const std::function<void()>& open)
{
    Seen seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        poll.stop();
        if (auto* dialog = qobject_cast<QPrintDialog*>(modal)) {
            seen.printDialog = true;
            seen.options = dialog->options();
            seen.rangeShown = shown(dialog, "gbPrintRange");
            seen.listShown = shown(dialog, "pagesRadioButton") || shown(dialog, "pagesLineEdit");
            seen.listExists = dialog->findChild<QWidget*>(QStringLiteral("pagesLineEdit")) != nullptr;
            if (auto* properties = dialog->findChild<QWidget*>(QStringLiteral("properties")))
                seen.propertiesOffered = !properties->isHidden() && properties->isEnabled();
            if (auto* list = dialog->findChild<QComboBox*>(QStringLiteral("printers"))) {
                seen.printerList = true;
                for (int i = 0; i < list->count(); ++i)
                    seen.printers << list->itemText(i);
            }
        }
        qobject_cast<QDialog*>(modal)->reject();
    });
    poll.start();
    open();
    return seen;
}

// Drives the real print dialogs opened while it lives, as a user who wants other paper: in each,
// the printer's properties are opened, the paper (the first size whose name starts with paper)
// and the orientation chosen there and confirmed, then the print dialog is confirmed. What went
// wrong is kept in problem (the dialog is then cancelled).
class PaperChooser {
public:
    PaperChooser(QString paper, bool landscape) : paper_(std::move(paper)), landscape_(landscape)
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] { step(); });
        timer_.start();
    }

    int confirmed = 0;  // print dialogs confirmed
    QString problem;

private:
    void step()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto* print = qobject_cast<QPrintDialog*>(modal)) {
            if (print->property("paperChosen").toBool()) {
                print->accept();
                ++confirmed;
                return;
            }
            auto* properties = print->findChild<QPushButton*>(QStringLiteral("properties"));
            if (!properties || properties->isHidden() || !properties->isEnabled()) {
                problem = QStringLiteral("the print dialog offers no printer properties");
                print->reject();
                return;
            }
            print->setProperty("paperChosen", true);
            // Clicked once this step is over: the properties dialog runs modally in the click.
            QMetaObject::invokeMethod(properties, &QPushButton::click, Qt::QueuedConnection);
            return;
        }
        auto* dialog = qobject_cast<QDialog*>(modal);
        auto* sizes = modal->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
        auto* orientation = modal->findChild<QRadioButton*>(landscape_ ? QStringLiteral("landscape") : QStringLiteral("portrait"));
        int index = -1;
        for (int i = 0; sizes && i < sizes->count() && index < 0; ++i)
            if (sizes->itemText(i).startsWith(paper_))
                index = i;
        if (!dialog || index < 0 || !orientation) {
            problem = QStringLiteral("the printer properties offer no paper %1 or no orientation").arg(paper_);
            if (dialog)
                dialog->reject();
            return;
        }
        sizes->setCurrentIndex(index);
        orientation->click();
        dialog->accept();
    }

    QString paper_;
    bool landscape_;
    QTimer timer_;
};
