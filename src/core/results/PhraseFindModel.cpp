/*
 * Narrows the grid's rows to those whose phrase contains the find text, comparing with PhraseKey
 * folding, and passes every row straight through while the text is empty. While filtering, m_rows
 * holds the matching grid rows in ascending order: mapToSource reads it directly, and
 * mapFromSource finds a grid row in it with shownFrom's binary search. The grid's reset, data and
 * row signals are relayed one for one without a text; with a text they are turned into proxy row
 * ranges, and m_rows is kept in step with the grid's numbering. Every reset, insert, removal or
 * layout change of this model also raises matchesChanged.
 */
#include "core/results/PhraseFindModel.h"

#include "core/results/GridTable.h"
#include "core/results/PhraseKey.h"

#include <algorithm>

PhraseFindModel::PhraseFindModel(GridTable& grid, QObject* parent)
    : QAbstractProxyModel(parent), m_grid(grid)
{
    QAbstractProxyModel::setSourceModel(&grid);
    connect(&grid, &QAbstractItemModel::modelAboutToBeReset, this,
            &PhraseFindModel::beginResetModel);
    // The list of matches is rebuilt between the grid's two reset signals, so a view that asks for
    // rowCount after endResetModel sees the new grid's matches.
    connect(&grid, &QAbstractItemModel::modelReset, this, [this] {
        if (filtering())
            m_rows = matchingRows();
        endResetModel();
    });
    connect(&grid, &QAbstractItemModel::dataChanged, this, &PhraseFindModel::gridDataChanged);
    connect(&grid, &QAbstractItemModel::headerDataChanged, this,
            &QAbstractItemModel::headerDataChanged);
    connect(&grid, &QAbstractItemModel::rowsAboutToBeInserted, this,
            &PhraseFindModel::gridRowsAboutToBeInserted);
    connect(&grid, &QAbstractItemModel::rowsInserted, this, &PhraseFindModel::gridRowsInserted);
    connect(&grid, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            &PhraseFindModel::gridRowsAboutToBeRemoved);
    connect(&grid, &QAbstractItemModel::rowsRemoved, this, &PhraseFindModel::gridRowsRemoved);

    // setText reports through layoutChanged rather than a reset, so that signal is watched too.
    connect(this, &QAbstractItemModel::modelReset, this, &PhraseFindModel::matchesChanged);
    connect(this, &QAbstractItemModel::rowsInserted, this, &PhraseFindModel::matchesChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &PhraseFindModel::matchesChanged);
    connect(this, &QAbstractItemModel::layoutChanged, this, &PhraseFindModel::matchesChanged);
}

void PhraseFindModel::setText(const QString& text)
{
    if (text == m_text)
        return;
    // The rows still shown keep their selection and current cell.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Each persistent index (selection, current cell) is taken to its grid index before m_rows
    // changes and brought back after; one whose row no longer matches comes back invalid and drops
    // out. Example: m_rows [2,5,9] becomes [5,9], so a persistent proxy row 1 (grid row 5) becomes
    // proxy row 0.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList sources;
    sources.reserve(before.size());
    for (const QModelIndex& index : before)
        sources.append(mapToSource(index));
    m_text = text;
    m_rows = filtering() ? matchingRows() : std::vector<int>();
    QModelIndexList after;
    after.reserve(sources.size());
    for (const QModelIndex& source : std::as_const(sources))
        after.append(mapFromSource(source));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int PhraseFindModel::matchCount() const
{
    // The blank row of an empty grid is no phrase.
    return filtering() ? int(m_rows.size()) : m_grid.lineCount();
}

// last is negative when the text is longer than the phrase, so the loop never runs; an empty text
// matches at 0. Example: phrase "Red Shoes" (9) and text "shoe" (4) give last 5, and from 4
// compares "Shoe", which folds equal.
bool PhraseFindModel::contains(QStringView phrase, QStringView text)
{
    const qsizetype last = phrase.size() - text.size();
    for (qsizetype from = 0; from <= last; ++from) {
        if (PhraseKey::equal(phrase.sliced(from, text.size()), text))
            return true;
    }
    return false;
}

bool PhraseFindModel::accepts(int sourceRow) const
{
    const GridRows& rows = m_grid.rows();
    // Grid rows at or past rows().size() never match.
    return sourceRow < rows.size() && contains(rows.phraseText(sourceRow), m_text);
}

std::vector<int> PhraseFindModel::matchingRows() const
{
    std::vector<int> rows;
    const int n = m_grid.rowCount();
    for (int r = 0; r < n; ++r) {
        if (accepts(r))
            rows.push_back(r);
    }
    return rows;
}

int PhraseFindModel::shownFrom(int sourceRow) const
{
    // m_rows is sorted, so lower_bound gives the count of shown rows before sourceRow. Example:
    // m_rows [2,5,9] gives shownFrom(5) = 1, shownFrom(6) = 2, shownFrom(10) = 3.
    return int(std::lower_bound(m_rows.begin(), m_rows.end(), sourceRow) - m_rows.begin());
}

QModelIndex PhraseFindModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex PhraseFindModel::parent(const QModelIndex&) const
{
    return {};
}

int PhraseFindModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return filtering() ? int(m_rows.size()) : m_grid.rowCount();
}

int PhraseFindModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_grid.columnCount();
}

bool PhraseFindModel::hasChildren(const QModelIndex& parent) const
{
    return !parent.isValid() && rowCount() > 0 && columnCount() > 0;
}

QVariant PhraseFindModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The captions stay while no row holds the text; a row keeps its number in the grid.
    if (orientation == Qt::Vertical && filtering() && section >= 0 &&
        size_t(section) < m_rows.size())
        section = m_rows[size_t(section)];
    return m_grid.headerData(section, orientation, role);
}

QModelIndex PhraseFindModel::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!proxyIndex.isValid() || proxyIndex.model() != this)
        return {};
    const int row = proxyIndex.row();
    if (filtering() && size_t(row) >= m_rows.size())
        return {};
    return m_grid.index(filtering() ? m_rows[size_t(row)] : row, proxyIndex.column());
}

QModelIndex PhraseFindModel::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.model() != &m_grid)
        return {};
    if (!filtering())
        return index(sourceIndex.row(), sourceIndex.column());
    const int shown = shownFrom(sourceIndex.row());
    // A grid row that is not shown maps to no index. Example: m_rows [2,5,9] and grid row 6 give
    // shown 2, and m_rows[2] is 9, not 6.
    if (size_t(shown) == m_rows.size() || m_rows[size_t(shown)] != sourceIndex.row())
        return {};
    return index(shown, sourceIndex.column());
}

void PhraseFindModel::gridDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                      const QList<int>& roles)
{
    if (!filtering()) {
        emit dataChanged(index(topLeft.row(), topLeft.column()),
                         index(bottomRight.row(), bottomRight.column()), roles);
        return;
    }
    // An edited phrase keeps its row: only the rows shown are told.
    const int first = shownFrom(topLeft.row());
    const int last = shownFrom(bottomRight.row() + 1) - 1;
    if (first <= last)
        emit dataChanged(index(first, topLeft.column()), index(last, bottomRight.column()), roles);
}

void PhraseFindModel::gridRowsAboutToBeInserted(const QModelIndex&, int first, int last)
{
    // While filtering, beginInsertRows waits for gridRowsInserted, since the new rows can be
    // tested only once they are in the grid.
    if (!filtering())
        beginInsertRows({}, first, last);
}

void PhraseFindModel::gridRowsInserted(const QModelIndex&, int first, int last)
{
    if (!filtering()) {
        endInsertRows();
        return;
    }
    // Shown rows at or after the insertion point move down by count, keeping m_rows in grid
    // numbers; the new matches all lie before them, so inserting at at keeps the order. Example:
    // m_rows [2,5,9] and two rows at 5 give at 1 and [2,7,11]; if row 6 matches, [2,6,7,11].
    const int count = last - first + 1;
    const int at = shownFrom(first);
    for (size_t i = size_t(at); i < m_rows.size(); ++i)
        m_rows[i] += count;
    std::vector<int> added;
    for (int r = first; r <= last; ++r) {
        if (accepts(r))
            added.push_back(r);
    }
    if (added.empty())
        return;
    beginInsertRows({}, at, at + int(added.size()) - 1);
    m_rows.insert(m_rows.begin() + at, added.begin(), added.end());
    endInsertRows();
}

void PhraseFindModel::gridRowsAboutToBeRemoved(const QModelIndex&, int first, int last)
{
    if (!filtering()) {
        // Without a text, the removal is begun here and ended in gridRowsRemoved.
        beginRemoveRows({}, first, last);
        return;
    }
    // While filtering, the whole removal happens here, while m_rows still holds grid numbers from
    // before the removal. Example: m_rows [2,5,9] and grid rows 4 to 6 give from 1, to 2, leaving
    // [2,9].
    const int from = shownFrom(first);
    const int to = shownFrom(last + 1);
    if (from == to)
        return;
    beginRemoveRows({}, from, to - 1);
    m_rows.erase(m_rows.begin() + from, m_rows.begin() + to);
    endRemoveRows();
}

void PhraseFindModel::gridRowsRemoved(const QModelIndex&, int first, int last)
{
    if (!filtering()) {
        endRemoveRows();
        return;
    }
    // Shown rows after the removed range move up by count. Continuing the example: shownFrom(4) is
    // 1, so [2,9] becomes [2,6].
    const int count = last - first + 1;
    for (size_t i = size_t(shownFrom(first)); i < m_rows.size(); ++i)
        m_rows[i] -= count;
}
