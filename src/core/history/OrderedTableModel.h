#pragma once

#include <QAbstractTableModel>
#include <QList>

// A table over a list of its own rows that sorts by any column without
// touching the list: it keeps the order rows are shown in, and selections
// follow their rows through a sort.
class OrderedTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // The place in the list of the row shown at `row`; -1 for none.
    int sourceRow(int row) const;
    // Where the row of the list is shown; -1 for none.
    int shownRow(int source) const;
    // The list's places in the order shown.
    const QList<int>& order() const { return m_order; }

protected:
    // Called between a model reset's begin and end: the rows come in the list's order.
    void resetOrder(qsizetype rows);
    // Whether row a of the list comes before row b going up by the column.
    virtual bool lessThan(int a, int b, int column) const = 0;

private:
    QList<int> m_order;
};
