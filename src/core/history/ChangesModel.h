#pragma once

#include "core/history/ChangeRows.h"
#include "core/history/OrderedTableModel.h"

// What changed between two runs as a table: kind, phrase, old weight, new
// weight and difference, sorting by any of them.
class ChangesModel : public OrderedTableModel
{
    Q_OBJECT
public:
    enum Column { Kind, Phrase, OldWeight, NewWeight, Difference, Columns };

    using OrderedTableModel::OrderedTableModel;

    void setChanges(QList<ChangeRow> rows);
    // The rows as shown: what an export writes, in this order.
    QList<ChangeRow> shownRows() const;
    const ChangeRow* rowAt(int row) const;

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

protected:
    bool lessThan(int a, int b, int column) const override;

private:
    QList<ChangeRow> m_rows;
};
