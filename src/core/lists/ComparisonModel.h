#pragma once

#include "core/lists/ComparisonExport.h"
#include "core/lists/ListComparison.h"

#include <QAbstractTableModel>
#include <QList>
#include <memory>

// One part of a comparison (new, gone or changed phrases) as a table that
// sorts by any column. New and gone phrases show weight and phrase; changed
// ones phrase, old weight, new weight and the difference. Weights sort as
// numbers; weights that are no number come after the numbers going up.
class ComparisonModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    ComparisonModel(std::shared_ptr<const ListComparison> comparison, ComparisonExport::Part part,
                    QObject* parent = nullptr);

    ComparisonExport::Part part() const { return m_part; }
    const ListComparison& comparison() const { return *m_comparison; }
    // The part's rows as shown: what an export writes, in this order.
    const QList<int>& order() const { return m_order; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    QString text(int row, int column) const;

    std::shared_ptr<const ListComparison> m_comparison;
    ComparisonExport::Part m_part;
    QList<int> m_order;
};
