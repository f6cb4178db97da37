#pragma once

#include "core/history/HistoryRecords.h"
#include "core/history/OrderedTableModel.h"

#include <QHash>

// The runs of the history as a table: started, terms, source, phrases, pages
// (loaded / failed) and how it ended; newest first until a click sorts.
class RunsModel : public OrderedTableModel
{
    Q_OBJECT
public:
    enum Column { Started, Terms, Source, Phrases, Pages, Ending, Columns };

    using OrderedTableModel::OrderedTableModel;

    // Runs newest first, as the store gives them; counts by run id.
    void setRuns(QList<RunRecord> runs, QHash<qint64, qint64> phraseCounts);
    const QList<RunRecord>& runs() const { return m_runs; }
    // The run shown at `row`; null for none.
    const RunRecord* runAt(int row) const;
    // Where the run is shown; -1 when it is not.
    int rowOf(qint64 runId) const;
    qint64 phraseCount(qint64 runId) const { return m_counts.value(runId); }
    // The newest complete run of the same terms before this one; null for none.
    const RunRecord* previousComplete(qint64 runId) const;

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

protected:
    bool lessThan(int a, int b, int column) const override;

private:
    QString text(const RunRecord& run, int column) const;

    QList<RunRecord> m_runs;
    QHash<qint64, qint64> m_counts;
};
