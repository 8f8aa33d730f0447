/*
 * Presents a built report table to a QTableView. View row r is table row r + 1, because table row
 * 0 holds the header; the header texts are kept apart in headers_, and setHeaderData can replace
 * them. ReportCellPainter draws each cell in the colours and weight that cellStyleOf picks from
 * the table's thresholds. The model and the painter both align cells through cellAlignment, with
 * the same shifted row.
 */
#include "views/ui/report_table_model.h"

#include "views/cell_colors.h"
#include "widgets/rgb_color.h"

#include <QPainter>
#include <QTableView>

// Starts on an empty table, so table_ is never null, and with the relative-humidity headers; a
// mode's own column-2 header arrives later through setHeaderData.
ReportTableModel::ReportTableModel(QObject* parent)
    : QAbstractTableModel(parent), table_(std::make_shared<const ReportTable>())
{
    for (int c = 0; c < ReportTable::kColumnCount; ++c)
        headers_[c] = ReportTable::headerText(c, DisplayMode::RelativeHumidity);
}

void ReportTableModel::setTable(std::shared_ptr<const ReportTable> table)
{
    beginResetModel();
    // A null table becomes an empty one, keeping table_ non-null for every later read. The reset
    // brackets make attached views drop their old rows.
    table_ = table ? std::move(table) : std::make_shared<const ReportTable>();
    endResetModel();
}

int ReportTableModel::rowCount(const QModelIndex& parent) const
{
    // The header row is not a view row: a table of 26 rows shows 25.
    return parent.isValid() ? 0 : static_cast<int>(table_->rowCount() - 1);
}

int ReportTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ReportTable::kColumnCount;
}

QVariant ReportTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // View row 0 reads table row 1, the first row after the header.
        return table_->cellText(index.row() + 1, index.column());
    case Qt::TextAlignmentRole: {
        Qt::Alignment horizontal = Qt::AlignLeft;
        Qt::Alignment vertical = Qt::AlignVCenter;
        // cellAlignment starts from left and vertically centred and may change either part for
        // this cell.
        cellAlignment(index.row() + 1, index.column(), horizontal, vertical);
        return QVariant::fromValue(horizontal | vertical);
    }
    default:
        return {};
    }
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections outside the columns get the base class's answer.
    if (orientation != Qt::Horizontal || section < 0 || section >= ReportTable::kColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return headers_[section];
    case Qt::TextAlignmentRole: {
        Qt::Alignment horizontal = Qt::AlignLeft;
        Qt::Alignment vertical = Qt::AlignVCenter;
        // Header cells align as table row 0 does.
        cellAlignment(0, section, horizontal, vertical);
        return QVariant::fromValue(horizontal | vertical);
    }
    default:
        return {};
    }
}

bool ReportTableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    // Only horizontal sections within the columns, with the edit or display role, are stored;
    // anything else returns false and changes nothing.
    if (orientation != Qt::Horizontal || section < 0 || section >= ReportTable::kColumnCount
        || (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    headers_[section] = value.toString();
    // Tells attached views to repaint that header section.
    emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags ReportTableModel::flags(const QModelIndex& index) const
{
    // Cells can be chosen but never edited.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

ReportCellPainter::ReportCellPainter(QTableView* view, const ReportTableModel* model)
    : QStyledItemDelegate(view), view_(view), model_(model)
{
}

void ReportCellPainter::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    const QPalette& palette = option.palette;
    CellStyle style{RgbOf(palette.color(QPalette::Active, QPalette::Base)),
                    RgbOf(palette.color(QPalette::Active, QPalette::Text)), false};
    QColor background, foreground;
    // The view's current cell is drawn in highlight colours and never bold.
    if (index == view_->currentIndex()) {
        // The current cell keeps the highlight colours whatever the rule would mark.
        background = palette.color(QPalette::Active, QPalette::Highlight);
        foreground = palette.color(QPalette::Active, QPalette::HighlightedText);
    } else {
        // The palette's base and text colours are the defaults; cellStyleOf may replace them and
        // set bold for this table row, column and text, judged against the table's thresholds.
        style = cellStyleOf(index.row() + 1, index.column(), text, model_->table().thresholds(), style);
        background = ColorOf(style.background);
        foreground = ColorOf(style.fontColor);
    }
    // Saving and restoring keeps this cell's font and pen from reaching the next cell painted.
    painter->save();
    painter->fillRect(option.rect, background);
    QFont font = option.font;
    font.setBold(style.bold);
    painter->setFont(font);
    painter->setPen(foreground);
    Qt::Alignment horizontal = Qt::AlignLeft;
    Qt::Alignment vertical = Qt::AlignVCenter;
    cellAlignment(index.row() + 1, index.column(), horizontal, vertical);
    painter->drawText(option.rect, static_cast<int>(horizontal | vertical), text);
    painter->restore();
}
