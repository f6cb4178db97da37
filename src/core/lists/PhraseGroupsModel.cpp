/*
 * Shows a PhraseGrouping as a two-level tree over the grid rows it was made of. setGrouping swaps
 * both in under one model reset, so no view keeps an index into the old grouping. index and parent
 * keep the tree in each index's internal id, and rowCount sizes it from the groups and their
 * counts. data reads every cell from the rows by the grid line numbers the grouping holds.
 */
#include "core/lists/PhraseGroupsModel.h"

// An index's internal id: 0 for a group's row, the group's number + 1 for a
// member's row.
PhraseGroupsModel::PhraseGroupsModel(QObject* parent) : QAbstractItemModel(parent) {}

void PhraseGroupsModel::setGrouping(GridRows rows, PhraseGrouping grouping)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_grouping = std::move(grouping);
    endResetModel();
}

QModelIndex PhraseGroupsModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!hasIndex(row, column, parent))
        return {};
    // A member's id is its group's row + 1, so the members of group 0 get 1, which never clashes
    // with the 0 of a top row.
    return createIndex(row, column, parent.isValid() ? quintptr(parent.row()) + 1 : 0);
}

QModelIndex PhraseGroupsModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    // Undoes the + 1: a member with id 3 has group row 2, column 0, as its parent.
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int PhraseGroupsModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(m_grouping.groups.size());
    // Members have no children, and only column 0 of a group row opens.
    if (parent.internalId() != 0 || parent.column() != 0)
        return 0;
    return m_grouping.groups.at(parent.row()).count;
}

int PhraseGroupsModel::columnCount(const QModelIndex&) const
{
    return 3;
}

QVariant PhraseGroupsModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    // Numbers are aligned right in group and member rows alike, for every role asked of them.
    if (role == Qt::TextAlignmentRole && index.column() != PhraseColumn)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    if (index.internalId() == 0) {
        const PhraseGroup& group = m_grouping.groups.at(index.row());
        switch (index.column()) {
        case PhraseColumn:
            return m_rows.phraseCell(group.named);
        case WeightColumn:
            return group.weight;
        default:
            return group.count;
        }
    }
    // The id names the group and the row is the place in its span of members: id 2 and row 1 read
    // the second member of group 1.
    const PhraseGroup& group = m_grouping.groups.at(qsizetype(index.internalId() - 1));
    const int member = m_grouping.membersOf(group)[size_t(index.row())];
    switch (index.column()) {
    case PhraseColumn:
        return m_rows.phraseCell(member);
    case WeightColumn:
        return m_rows.weightCell(member);
    default:
        // A member row leaves the phrases column empty, since the count belongs to its group.
        return {};
    }
}

QVariant PhraseGroupsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractItemModel::headerData(section, orientation, role);
    switch (section) {
    case PhraseColumn:
        return tr("Group / phrase");
    case WeightColumn:
        return tr("Weight");
    case MembersColumn:
        return tr("Phrases");
    default:
        return {};
    }
}
