/*
 * A table model over one list of word counts, seen through two vectors of positions in it. order
 * puts every count's position into m_sorted in the chosen sort; pick copies into m_shown those the
 * filter passes. Every row number a view sees is a place in m_shown. setCounts runs both,
 * setFilter only pick, and sort both while moving the persistent indexes; pick must come after
 * order, since it reads m_sorted.
 */
#include "core/lists/WordCountsModel.h"

#include <algorithm>
#include <numeric>

WordCountsModel::WordCountsModel(QObject* parent) : QAbstractTableModel(parent) {}

void WordCountsModel::setCounts(QList<WordCount> counts)
{
    beginResetModel();
    m_counts = std::move(counts);
    order();
    pick();
    endResetModel();
}

void WordCountsModel::setFilter(const QString& text)
{
    // An unchanged text skips the reset, which would drop the views' selection.
    if (text == m_filter)
        return;
    beginResetModel();
    m_filter = text;
    pick();
    endResetModel();
}

QString WordCountsModel::wordAt(int row) const
{
    // A negative row or one past the shown rows gives an empty word.
    if (row < 0 || size_t(row) >= m_shown.size())
        return {};
    return m_counts.at(m_shown[size_t(row)]).word;
}

void WordCountsModel::order()
{
    m_sorted.resize(size_t(m_counts.size()));
    std::iota(m_sorted.begin(), m_sorted.end(), 0);
    // Until a column is sorted, rows stay in the order the counts came in.
    if (m_sortColumn < 0)
        return;
    const auto less = [this](int a, int b) {
        const WordCount& x = m_counts.at(a);
        const WordCount& y = m_counts.at(b);
        switch (m_sortColumn) {
        case WordColumn:
            // Words are compared case ignored; ties keep the order the counts came in.
            return x.word.compare(y.word, Qt::CaseInsensitive) < 0;
        case PhrasesColumn:
            return x.phrases < y.phrases;
        default:
            return x.weight < y.weight;
        }
    };
    // Descending swaps the arguments instead of reversing the result, so equal rows keep their
    // order either way: two words of weight 7 stay first, then second.
    if (m_sortOrder == Qt::AscendingOrder)
        std::stable_sort(m_sorted.begin(), m_sorted.end(), less);
    else
        std::stable_sort(m_sorted.begin(), m_sorted.end(),
                         [&less](int a, int b) { return less(b, a); });
}

void WordCountsModel::pick()
{
    if (m_filter.isEmpty()) {
        // No filter shows every count, in sorted order.
        m_shown = m_sorted;
        return;
    }
    m_shown.clear();
    for (const int i : m_sorted) {
        // The filter "HO" keeps "shoes" and "shop", case ignored.
        if (m_counts.at(i).word.contains(m_filter, Qt::CaseInsensitive))
            m_shown.push_back(i);
    }
}

void WordCountsModel::sort(int column, Qt::SortOrder order)
{
    // A column out of range changes nothing and sends no layout signals.
    if (column < WordColumn || column > WeightColumn)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Each persistent index's count is noted by its place in m_counts before its row comes to mean
    // another count.
    const QModelIndexList before = persistentIndexList();
    std::vector<int> counts;
    counts.reserve(size_t(before.size()));
    for (const QModelIndex& index : before)
        counts.push_back(m_shown[size_t(index.row())]);
    m_sortColumn = column;
    m_sortOrder = order;
    this->order();
    pick();
    // Persistent indexes (the selection) follow their words to their new rows.
    std::vector<int> rowOf(size_t(m_counts.size()), -1);
    // Inverts m_shown: m_shown {4, 0} gives rowOf[4] = 0 and rowOf[0] = 1.
    for (size_t r = 0; r < m_shown.size(); ++r)
        rowOf[size_t(m_shown[r])] = int(r);
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        after.append(index(rowOf[size_t(counts[size_t(i)])], before.at(i).column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int WordCountsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

int WordCountsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant WordCountsModel::data(const QModelIndex& index, int role) const
{
    // Only valid top-level indexes, as the table has no children.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const WordCount& count = m_counts.at(m_shown[size_t(index.row())]);
    if (role == Qt::TextAlignmentRole && index.column() != WordColumn)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    // EditRole gives the same values as DisplayRole.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case WordColumn:
        return count.word;
    case PhrasesColumn:
        return count.phrases;
    default:
        // The weight column, the last of the three.
        return count.weight;
    }
}

QVariant WordCountsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and other roles fall to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case WordColumn:
        return tr("Word");
    case PhrasesColumn:
        return tr("Phrases");
    case WeightColumn:
        return tr("Summed weight");
    default:
        return {};
    }
}
