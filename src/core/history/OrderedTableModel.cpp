/*
 * Keeps m_order, where each shown row holds a row of the subclass's list, so sorting reorders only
 * this list of places. resetOrder sets it in list order during a model reset. sort rebuilds it
 * with a stable sort over the subclass's lessThan, then moves persistent indexes so each stays on
 * its list row.
 */
#include "core/history/OrderedTableModel.h"

#include <algorithm>
#include <numeric>
#include <vector>

int OrderedTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_order.size());
}

int OrderedTableModel::sourceRow(int row) const
{
    return row >= 0 && row < m_order.size() ? m_order.at(row) : -1;
}

int OrderedTableModel::shownRow(int source) const
{
    // A linear search: -1 when the list row is not shown.
    return int(m_order.indexOf(source));
}

void OrderedTableModel::resetOrder(qsizetype rows)
{
    m_order.resize(rows);
    std::iota(m_order.begin(), m_order.end(), 0);
}

void OrderedTableModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columnCount())
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Each persistent index's list row is recorded before m_order changes, since its row number
    // then means something else.
    const QModelIndexList before = persistentIndexList();
    QList<int> rowsBefore;
    for (const QModelIndex& index : before)
        rowsBefore.append(m_order.at(index.row()));

    // Starting again from list order makes ties keep list order, whatever the previous sort left.
    std::iota(m_order.begin(), m_order.end(), 0);
    if (order == Qt::AscendingOrder)
        std::stable_sort(m_order.begin(), m_order.end(),
                         [&](int a, int b) { return lessThan(a, b, column); });
    else
        std::stable_sort(m_order.begin(), m_order.end(),
                         [&](int a, int b) { return lessThan(b, a, column); });

    // The inverse of m_order: the order [2,0,1] gives shownAt [1,2,0], the shown row of each list
    // row.
    std::vector<int> shownAt(size_t(m_order.size()), -1);
    for (int r = 0; r < m_order.size(); ++r)
        shownAt[size_t(m_order.at(r))] = r;
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i)
        after.append(index(shownAt[size_t(rowsBefore.at(i))], before.at(i).column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
