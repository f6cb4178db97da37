/*
 * A sortable table model over change rows. m_rows keeps the rows as they were set, and the
 * OrderedTableModel base keeps the shown order as indexes into them. sourceRow maps a shown row to
 * its source, and lessThan compares two sources.
 */
#include "core/history/ChangesModel.h"

using namespace Qt::StringLiterals;

void ChangesModel::setChanges(QList<ChangeRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    // resetOrder runs between begin and end of the reset, so views never see an order whose
    // indexes point past the new m_rows.
    resetOrder(m_rows.size());
    endResetModel();
}

QList<ChangeRow> ChangesModel::shownRows() const
{
    QList<ChangeRow> rows;
    rows.reserve(m_rows.size());
    for (const int source : order())
        rows.append(m_rows.at(source));
    return rows;
}

const ChangeRow* ChangesModel::rowAt(int row) const
{
    const int source = sourceRow(row);
    // A negative source from sourceRow gives null instead of reading m_rows.
    return source < 0 ? nullptr : &m_rows.at(source);
}

int ChangesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Columns;
}

QVariant ChangesModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ChangeRow& row = m_rows.at(sourceRow(index.row()));
    // The two weights and the difference are OldWeight and the columns after it, so one comparison
    // right-aligns all three numbers.
    if (role == Qt::TextAlignmentRole && index.column() >= OldWeight)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Kind:
        return ChangeRows::kindName(row.kind);
    case Phrase:
        return row.change.shown;
    case OldWeight:
        return QString::number(row.change.oldWeight);
    case NewWeight:
        return QString::number(row.change.newWeight);
    case Difference: {
        const qint64 difference = row.change.difference();
        // Only gains get an added plus: 7 shows as "+7", -3 already carries its sign, and 0 shows
        // as "0".
        return difference > 0 ? u'+' + QString::number(difference) : QString::number(difference);
    }
    default:
        return {};
    }
}

QVariant ChangesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Kind:
        return tr("Kind");
    case Phrase:
        return tr("Phrase");
    case OldWeight:
        return tr("Old weight");
    case NewWeight:
        return tr("New weight");
    case Difference:
        return tr("Difference");
    default:
        return {};
    }
}

bool ChangesModel::lessThan(int a, int b, int column) const
{
    const ChangeRow& x = m_rows.at(a);
    const ChangeRow& y = m_rows.at(b);
    switch (column) {
    case Kind:
        return x.kind < y.kind;
    case OldWeight:
        return x.change.oldWeight < y.change.oldWeight;
    case NewWeight:
        return x.change.newWeight < y.change.newWeight;
    case Difference:
        return x.change.difference() < y.change.difference();
    default:
        // Phrase and any other column sort by the shown text, ignoring case.
        return x.change.shown.compare(y.change.shown, Qt::CaseInsensitive) < 0;
    }
}
