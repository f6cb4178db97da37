/*
 * Declares the table model over one run's StoredPhrase list, keeping the run's id beside it so
 * callers can tell which run the rows belong to.
 */
#pragma once

#include "core/history/HistoryRecords.h"
#include "core/history/OrderedTableModel.h"

// The phrases of one run with their weights, heaviest first until a click sorts.
class RunPhrasesModel : public OrderedTableModel
{
    Q_OBJECT
public:
    // Columns stays last because it counts the columns before it, and columnCount returns it.
    enum Column { Weight, Phrase, Columns };

    using OrderedTableModel::OrderedTableModel;

    void setPhrases(qint64 runId, QList<StoredPhrase> phrases);
    qint64 runId() const { return m_runId; }
    const QList<StoredPhrase>& phrases() const { return m_phrases; }
    // Null when the row maps to no phrase.
    const StoredPhrase* phraseAt(int row) const;

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

protected:
    bool lessThan(int a, int b, int column) const override;

private:
    qint64 m_runId = 0;
    QList<StoredPhrase> m_phrases;
};
