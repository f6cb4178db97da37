#pragma once

#include "core/lists/PhraseGroups.h"
#include "core/results/GridRows.h"

#include <QAbstractItemModel>

// The groups as a tree: each group a top row (its name, its weight, how many
// phrases), its member phrases below it with their own weights. The rows point
// into the grouping; nothing is copied per phrase.
class PhraseGroupsModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Column { PhraseColumn = 0, WeightColumn = 1, MembersColumn = 2 };

    explicit PhraseGroupsModel(QObject* parent = nullptr);

    // The grid rows the grouping was made of, and the grouping.
    void setGrouping(GridRows rows, PhraseGrouping grouping);
    const GridRows& rows() const { return m_rows; }
    const PhraseGrouping& grouping() const { return m_grouping; }

    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    GridRows m_rows;
    PhraseGrouping m_grouping;
};
