/*
 * Shows a GridRows to Qt views as a two-column model. Model row i is grid line i, and the title
 * row is the header. An empty table shows one blank row, so a first append or edit turns that row
 * into a line with dataChanged, and deleting the last line turns it back. Any other row change
 * inserts or removes rows. Only phrase cells can be edited.
 */
#include "core/results/GridTable.h"

GridTable::GridTable(QString weightCaption, QString phraseCaption, QObject* parent)
    : QAbstractTableModel(parent), m_captions{std::move(weightCaption), std::move(phraseCaption)}
{
}

void GridTable::clear()
{
    setRows({});
}

void GridTable::appendRow(const QString& weight, const QString& phrase)
{
    const int n = lineCount();
    // The view already shows one blank row, so inserting here would make two.
    if (n == 0) {
        m_rows.appendCells(weight, phrase);
        rowChanged(0);
        return;
    }
    beginInsertRows({}, n, n);
    m_rows.appendCells(weight, phrase);
    endInsertRows();
}

void GridTable::appendLine(const QString& line)
{
    const int n = lineCount();
    if (n == 0) {
        // The blank row becomes the first line: the view's row count stays 1.
        m_rows.append(line);
        rowChanged(0);
        return;
    }
    beginInsertRows({}, n, n);
    m_rows.append(line);
    endInsertRows();
}

void GridTable::deleteRow(int row)
{
    // The argument counts the title row; line i is data row i + 1.
    const int i = row - 1;
    if (i < 0 || i >= lineCount())
        return;
    // The last line goes, but the view keeps its blank row, so the row only changes.
    if (lineCount() == 1) {
        m_rows = {};
        rowChanged(0);
        return;
    }
    beginRemoveRows({}, i, i);
    m_rows.removeAt(i);
    endRemoveRows();
}

QString GridTable::cell(int column, int row) const
{
    if (column != WeightColumn && column != PhraseColumn)
        return {};
    if (row == 0)
        return m_captions[column];
    const int i = row - 1;
    if (i < 0 || i >= lineCount())
        return {};
    return column == WeightColumn ? m_rows.weightCell(i) : m_rows.phraseCell(i);
}

int GridTable::rowCountWithTitle() const
{
    // An empty table counts the title row plus the blank row.
    return lineCount() == 0 ? 2 : lineCount() + 1;
}

void GridTable::setRows(GridRows rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void GridTable::setPhrase(int row, const QString& phrase)
{
    const int i = row - 1;
    // On an empty table, data row 1 is the blank row; it becomes a first line with an empty
    // weight.
    if (i == 0 && lineCount() == 0) {
        m_rows.appendCells(QString(), phrase);
    } else if (i >= 0 && i < lineCount()) {
        m_rows.setPhrase(i, phrase);
    } else {
        return;
    }
    rowChanged(i);
}

void GridTable::rowChanged(int modelRow)
{
    emit dataChanged(index(modelRow, WeightColumn), index(modelRow, PhraseColumn));
}

int GridTable::rowCount(const QModelIndex& parent) const
{
    // The title row is the header, so it is left out of the count.
    return parent.isValid() ? 0 : rowCountWithTitle() - 1;
}

int GridTable::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant GridTable::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // Converts the model row to the title-row count that cell() uses.
    return cell(index.column(), index.row() + 1);
}

QVariant GridTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal && (section == WeightColumn || section == PhraseColumn))
        return m_captions[section];
    if (orientation == Qt::Vertical)
        return section + 1;
    return {};
}

Qt::ItemFlags GridTable::flags(const QModelIndex& index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return Qt::NoItemFlags;
    // Weights are neither selectable nor editable; only phrases are edited in place.
    if (index.column() == WeightColumn)
        return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemNeverHasChildren;
}

bool GridTable::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid) ||
        index.column() != PhraseColumn)
        return false;
    setPhrase(index.row() + 1, value.toString());
    return true;
}
