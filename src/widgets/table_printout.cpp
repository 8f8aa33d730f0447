/*
 * Prints a block of a table on a QPrinter. PrinterMetrics measures texts with the printer's own
 * font metrics in 0.1 mm, so LayOutTablePrint can split the block into sheets. PaperToDevice turns
 * the layout's 0.1 mm rectangles back into device units for painting. PrintRect lays out the whole
 * job once before painting anything, then paints each sheet in a fixed order: title lines, cell
 * backgrounds, cell texts, cell frames, footer. A failed page change or a failed end of the job is
 * thrown as std::runtime_error naming the printer.
 */
#include "widgets/table_printout.h"

#include "platform/clock.h"
#include "widgets/design_font.h"
#include "widgets/print_job.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QPrinter>

#include <cmath>
#include <stdexcept>

namespace {

// Measures with the printer's own font metrics and gives the figures in 0.1 mm.
class PrinterMetrics : public PrintMetrics {
public:
    // Reads the printer's logical resolution once and binds one QFontMetricsF per print font to
    // the device, so sizes follow the printer's resolution rather than the screen's.
    PrinterMetrics(QPaintDevice& device, const QFont& cellFont)
        : dpiX_(device.logicalDpiX()), dpiY_(device.logicalDpiY()),
          header_(TablePrintFont(PrintFont::Header), &device), footer_(TablePrintFont(PrintFont::Footer), &device),
          cell_(cellFont, &device), spacing_(TablePrintFont(PrintFont::Spacing), &device)
    {
    }

    int lineHeight(PrintFont font) const override
    {
        // There are 254 tenths of a millimetre per inch: a 40-pixel line at 600 dpi gives 40 * 254
        // / 600 = 16.93, rounded to 17.
        return static_cast<int>(std::lround(metrics(font).height() * 254.0 / dpiY_));
    }
    // Subtracting 1e-9 before ceil keeps a width that is whole but for floating-point noise, such
    // as 120.0000000001, at 120 rather than 121.
    int textWidth(PrintFont font, const QString& text) const override
    {
        // Rounded up, so that a text never reaches past the width the layout gave it.
        return static_cast<int>(std::ceil(metrics(font).horizontalAdvance(text) * 254.0 / dpiX_ - 1e-9));
    }

private:
    // Cell, and any value the switch does not name, falls through to the cell metrics.
    const QFontMetricsF& metrics(PrintFont font) const
    {
        switch (font) {
        case PrintFont::Header:
            return header_;
        case PrintFont::Footer:
            return footer_;
        case PrintFont::Spacing:
            return spacing_;
        case PrintFont::Cell:
            break;
        }
        return cell_;
    }

    int dpiX_;
    int dpiY_;
    QFontMetricsF header_;
    QFontMetricsF footer_;
    QFontMetricsF cell_;
    QFontMetricsF spacing_;
};

// 0.1 mm on paper to device units of the printer, edge by edge, so that neighbouring cells
// share their edges exactly.
class PaperToDevice {
public:
    explicit PaperToDevice(const QPaintDevice& device) : dpiX_(device.logicalDpiX()), dpiY_(device.logicalDpiY()) {}
    // Rounds to the nearest device unit: 100 (10 mm) at 300 dpi gives 100 * 300 / 254 = 118.11, so
    // 118.
    int x(int v) const { return static_cast<int>(std::lround(v * dpiX_ / 254.0)); }
    int y(int v) const { return static_cast<int>(std::lround(v * dpiY_ / 254.0)); }
    QRect rect(const QRect& r) const
    {
        // Each edge is mapped on its own and the right and bottom edges stop one unit short of the
        // next edge. A cell ending at 100 therefore ends at device x 117, and the neighbour
        // starting at 100 begins at 118, with no gap or overlap that mapping the width alone could
        // bring.
        return QRect(QPoint(x(r.left()), y(r.top())), QPoint(x(r.left() + r.width()) - 1, y(r.top() + r.height()) - 1));
    }
    // Rounds down, so a page converted to 0.1 mm never claims more room than the device has: 2480
    // units at 300 dpi give 2099.7, so 2099.
    int fromX(int device) const { return static_cast<int>(std::floor(device * 254.0 / dpiX_)); }
    int fromY(int device) const { return static_cast<int>(std::floor(device * 254.0 / dpiY_)); }

private:
    double dpiX_;
    double dpiY_;
};

}  // namespace

// Each print font starts from DesignFont() and sets only its point size and weight; Footer and
// Cell get the same settings.
QFont TablePrintFont(PrintFont font)
{
    QFont f = DesignFont();
    switch (font) {
    case PrintFont::Header:
        f.setPointSize(8);
        f.setBold(true);
        break;
    case PrintFont::Footer:
    case PrintFont::Cell:
        f.setPointSize(8);
        break;
    case PrintFont::Spacing:
        f.setPointSize(10);
        break;
    }
    return f;
}

// clock_ is kept as a reference, so the Clock must outlive this printout.
TablePrintout::TablePrintout(TablePrintSource source, const Clock& clock, double screenDotsPerInch)
    : source_(std::move(source)), clock_(clock), screenDotsPerInch_(screenDotsPerInch)
{
}

void TablePrintout::print(QPrinter& printer) const
{
    // Column and row ends are inclusive, hence the counts minus one.
    PrintRect(printer, 0, 0, source_.columnCount - 1, source_.rowCount - 1);
}

void TablePrintout::PrintRect(QPrinter& printer, int leftColumn, qsizetype topRow, int rightColumn,
                              qsizetype bottomRow) const
{
    // Every table printout is portrait, whatever the dialog's printer properties said.
    printer.setPageOrientation(QPageLayout::Portrait);

    QPainter painter;
    BeginPrintJob(painter, printer);

    const PaperToDevice device(printer);
    const PrinterMetrics metrics(printer, source_.cellFont);
    const TablePrintBlock block{leftColumn, topRow, rightColumn, bottomRow};
    // The whole job is laid out once first: the footers need the number of sheets.
    const TablePrintLayout layout = LayOutTablePrint(metrics, device.fromX(printer.width()),
                                                     device.fromY(printer.height()), source_.titleLines,
                                                     source_.cellText, block);

    const QPalette palette = QApplication::palette();
    const QColor buttonFace = palette.color(QPalette::Active, QPalette::Button);
    const QColor window = palette.color(QPalette::Active, QPalette::Base);
    const QColor windowText = palette.color(QPalette::Active, QPalette::Text);
    // PrintFrameWidth gives a width in 0.1 mm that device.x converts; the max keeps at least one
    // device unit, so a width that rounds to 0 still draws.
    const int frame = std::max(1, device.x(PrintFrameWidth(screenDotsPerInch_)));
    const QFont headerFont = TablePrintFont(PrintFont::Header);
    const QFont footerFont = TablePrintFont(PrintFont::Footer);
    // TextDontClip lets a text wider than its rectangle show whole instead of being cut at the
    // rectangle's edge.
    constexpr int kOneLine = Qt::TextSingleLine | Qt::TextDontClip;

    for (int n = 0; n < layout.sheetCount(); ++n) {
        // The first sheet is the page the job began on; each later sheet needs newPage, whose
        // failure ends the job with the 1-based sheet number.
        if (n > 0 && !printer.newPage())
            throw std::runtime_error(
                QStringLiteral("Ошибка принтера \"%1\" при переходе к листу %2").arg(PrinterName(printer)).arg(n + 1).toStdString());
        const TablePrintSheet& sheet = layout.sheets[static_cast<std::size_t>(n)];

        painter.setFont(headerFont);
        painter.setPen(windowText);
        // The title lines are repeated on every sheet.
        for (std::size_t i = 0; i < layout.titleRects.size(); ++i)
            painter.drawText(device.rect(layout.titleRects[i]), Qt::AlignHCenter | Qt::AlignTop | kOneLine,
                             layout.titleLines[static_cast<int>(i)]);

        // Backgrounds, then texts, then frames, so that no cell's background covers a
        // neighbour's frame.
        for (qsizetype i = 0; i < sheet.rowCount; ++i) {
            // Only table row 0 gets the button colour, and only on the sheet whose first row is 0.
            const bool header = sheet.firstRow + i == 0;
            for (int c = leftColumn; c <= rightColumn; ++c)
                painter.fillRect(device.rect(layout.cellRect(static_cast<int>(i), c)), header ? buttonFace : window);
        }
        painter.setFont(source_.cellFont);
        painter.setPen(windowText);
        for (qsizetype i = 0; i < sheet.rowCount; ++i)
            for (int c = leftColumn; c <= rightColumn; ++c)
                painter.drawText(device.rect(layout.cellRect(static_cast<int>(i), c)), Qt::AlignCenter | kOneLine,
                                 source_.cellText(sheet.firstRow + i, c));
        // Square caps and miter joins give the frame lines sharp corners where neighbouring
        // rectangles meet.
        QPen pen(Qt::black, frame, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        for (qsizetype i = 0; i < sheet.rowCount; ++i)
            for (int c = leftColumn; c <= rightColumn; ++c)
                painter.drawRect(device.rect(layout.cellRect(static_cast<int>(i), c)));

        // The date and time are read as each sheet is laid out.
        const TablePrintFooter texts = TablePrintFooterTexts(clock_.now(), SystemDateTimeSeparators(), n + 1,
                                                             layout.sheetCount());
        // The footer's places depend on the widths of its texts, so they are worked out per sheet
        // after the texts.
        const TablePrintFooterRects places = PlaceTablePrintFooter(layout, metrics, texts);
        painter.setFont(footerFont);
        painter.setPen(Qt::black);
        painter.drawText(device.rect(places.left), Qt::AlignLeft | Qt::AlignBottom | kOneLine, texts.left);
        painter.drawText(device.rect(places.centre), Qt::AlignHCenter | Qt::AlignBottom | kOneLine, texts.centre);
        painter.drawText(device.rect(places.right), Qt::AlignRight | Qt::AlignBottom | kOneLine, texts.right);
    }
    // end() tells whether the job finished; its failure is thrown after all sheets were painted.
    if (!painter.end())
        throw std::runtime_error(
            QStringLiteral("Ошибка принтера \"%1\" при завершении печати").arg(PrinterName(printer)).toStdString());
}
