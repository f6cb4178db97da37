#pragma once

#include "core/history/HistoryDatabase.h"
#include "core/history/HistoryRecords.h"
#include "core/history/RunPhrases.h"

#include <QHash>
#include <QStringList>
#include <functional>

// Stores finished researches in an open history file and reads them back.
// Every value read back is checked before use: a file changed by other hands
// gives an error naming it, never a wrong number.
class HistoryStore
{
public:
    explicit HistoryStore(HistoryDatabase& database) : m_database(database) {}

    // One transaction: the run is written incomplete first and marked complete
    // as its last change, so a store cut off leaves no run or an incomplete one.
    // A phrase repeated (as the merge folds it) keeps its first weight.
    // `progress` hears how many phrases are stored, now and then.
    HistoryResult<qint64> storeRun(const RunRecord& run, const RunPhrases& phrases,
                                   const std::function<void(qint64 stored)>& progress = {});
    // The grid's rows as RunPhrases::fromRows takes them.
    HistoryResult<qint64> storeRun(const RunRecord& run, const GridRows& rows,
                                   const std::function<void(qint64 stored)>& progress = {});
    // Phrase i with weight i; lists of two sizes are refused.
    HistoryResult<qint64> storeRun(const RunRecord& run, const QStringList& phrases,
                                   const QList<qint32>& weights,
                                   const std::function<void(qint64 stored)>& progress = {});

    // Newest first.
    HistoryResult<QList<RunRecord>> runs();
    // Heaviest first.
    HistoryResult<QList<StoredPhrase>> phrasesOf(qint64 runId);
    // How many phrases each run lists, by run id (runs without any left out).
    HistoryResult<QHash<qint64, qint64>> phraseCounts();
    // What changed from run `before` to run `after`; largest changes first.
    HistoryResult<RunChanges> changes(qint64 before, qint64 after);
    // The phrase's weight in every complete run of those terms, oldest first.
    HistoryResult<QList<TrendPoint>> trend(const QString& phrase, const QString& terms);

    // Each gives how many runs went; phrases no run lists any more go too.
    HistoryResult<qint64> deleteRun(qint64 runId);
    HistoryResult<qint64> prune(qint64 keepNewest);
    HistoryResult<qint64> pruneOlderThan(int days,
                                         const QDateTime& now = QDateTime::currentDateTimeUtc());

private:
    QString failure(const QString& what) const;
    QString damaged() const;
    HistoryResult<qint64> removeRuns(const char* sql, qint64 value);

    HistoryDatabase& m_database;
};
