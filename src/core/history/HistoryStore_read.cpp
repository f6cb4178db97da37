#include "core/history/HistoryStore.h"

#include "core/results/PhraseKey.h"

#include <limits>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace
{

// Milliseconds up to the end of the year 9999: anything past is no time the
// program wrote.
constexpr qint64 latestTime = 253402300799999;

enum class Rows { Done, Failed, Damaged };

// Steps through every row; `row` says whether the row's values are sound.
template <typename Row> Rows eachRow(Sql::Statement& query, Row row)
{
    if (!query.ok())
        return Rows::Failed;
    for (;;) {
        const int rc = query.step();
        if (rc == SQLITE_DONE)
            return Rows::Done;
        if (rc != SQLITE_ROW)
            return (rc & 0xff) == SQLITE_CORRUPT ? Rows::Damaged : Rows::Failed;
        if (!row())
            return Rows::Damaged;
    }
}

bool readCount(const Sql::Statement& query, int column, qint64* value)
{
    if (!query.isInteger(column) || query.integer(column) < 0)
        return false;
    *value = query.integer(column);
    return true;
}

bool readWeight(const Sql::Statement& query, int column, qint32* value)
{
    if (!query.isInteger(column))
        return false;
    const qint64 weight = query.integer(column);
    if (weight < std::numeric_limits<qint32>::min() || weight > std::numeric_limits<qint32>::max())
        return false;
    *value = qint32(weight);
    return true;
}

bool readTime(const Sql::Statement& query, int column, QDateTime* value)
{
    if (!query.isInteger(column) || query.integer(column) < 0 || query.integer(column) > latestTime)
        return false;
    *value = QDateTime::fromMSecsSinceEpoch(query.integer(column), Qt::UTC);
    return true;
}

bool readText(const Sql::Statement& query, int column, QString* value)
{
    if (!query.isText(column))
        return false;
    *value = query.text(column);
    return true;
}

} // namespace

HistoryResult<QList<RunRecord>> HistoryStore::runs()
{
    HistoryResult<QList<RunRecord>> result;
    Sql::Statement query(
        m_database.connection(),
        "SELECT id, started, ended, source, terms, pause_ms, pages_loaded,"
        " pages_failed, outcome, complete FROM run ORDER BY started DESC, id DESC");
    const Rows rows = eachRow(query, [&] {
        RunRecord run;
        qint64 complete = 0;
        const bool sound =
            readCount(query, 0, &run.id) && readTime(query, 1, &run.started) &&
            readTime(query, 2, &run.ended) && readText(query, 3, &run.source) &&
            readText(query, 4, &run.terms) && readCount(query, 5, &run.pauseMs) &&
            readCount(query, 6, &run.pagesLoaded) && readCount(query, 7, &run.pagesFailed) &&
            readText(query, 8, &run.outcome) && readCount(query, 9, &complete) && complete <= 1;
        run.complete = complete == 1;
        result.value.append(run);
        return sound;
    });
    if (rows != Rows::Done)
        return {{}, rows == Rows::Damaged ? damaged() : failure(u"its runs could not be read"_s)};
    return result;
}

HistoryResult<QList<StoredPhrase>> HistoryStore::phrasesOf(qint64 runId)
{
    HistoryResult<QList<StoredPhrase>> result;
    Sql::Statement query(m_database.connection(),
                         "SELECT p.shown, p.folded, rp.weight FROM run_phrase rp"
                         " JOIN phrase p ON p.id = rp.phrase_id WHERE rp.run_id = ?1"
                         " ORDER BY rp.weight DESC, p.folded");
    query.bind(1, runId);
    const Rows rows = eachRow(query, [&] {
        StoredPhrase phrase;
        const bool sound = readText(query, 0, &phrase.shown) &&
                           readText(query, 1, &phrase.folded) &&
                           readWeight(query, 2, &phrase.weight);
        result.value.append(phrase);
        return sound;
    });
    if (rows != Rows::Done)
        return {{},
                rows == Rows::Damaged ? damaged()
                                      : failure(u"the run's phrases could not be read"_s)};
    return result;
}

HistoryResult<RunChanges> HistoryStore::changes(qint64 before, qint64 after)
{
    Sql::Connection& db = m_database.connection();
    {
        Sql::Statement known(db, "SELECT count(*) FROM run WHERE id IN (?1, ?2)");
        known.bind(1, before).bind(2, after);
        if (known.step() != SQLITE_ROW)
            return {{}, failure(u"the runs could not be read"_s)};
        if (known.integer(0) != (before == after ? 1 : 2))
            return {{}, failure(u"one of the runs to compare is not in it"_s)};
    }
    // Each query gives the phrase, its weight before and after (0 where absent).
    static const char* const queries[] = {
        "SELECT p.shown, 0, b.weight FROM run_phrase b JOIN phrase p ON p.id = b.phrase_id"
        " WHERE b.run_id = ?2 AND NOT EXISTS (SELECT 1 FROM run_phrase a"
        " WHERE a.run_id = ?1 AND a.phrase_id = b.phrase_id) ORDER BY b.weight DESC, p.folded",
        "SELECT p.shown, a.weight, 0 FROM run_phrase a JOIN phrase p ON p.id = a.phrase_id"
        " WHERE a.run_id = ?1 AND NOT EXISTS (SELECT 1 FROM run_phrase b"
        " WHERE b.run_id = ?2 AND b.phrase_id = a.phrase_id) ORDER BY a.weight DESC, p.folded",
        "SELECT p.shown, a.weight, b.weight FROM run_phrase a"
        " JOIN run_phrase b ON b.run_id = ?2 AND b.phrase_id = a.phrase_id"
        " JOIN phrase p ON p.id = a.phrase_id WHERE a.run_id = ?1 AND b.weight > a.weight"
        " ORDER BY b.weight - a.weight DESC, p.folded",
        "SELECT p.shown, a.weight, b.weight FROM run_phrase a"
        " JOIN run_phrase b ON b.run_id = ?2 AND b.phrase_id = a.phrase_id"
        " JOIN phrase p ON p.id = a.phrase_id WHERE a.run_id = ?1 AND b.weight < a.weight"
        " ORDER BY b.weight - a.weight, p.folded",
    };
    HistoryResult<RunChanges> result;
    QList<PhraseChange>* const lists[] = {&result.value.added, &result.value.gone,
                                          &result.value.risen, &result.value.fallen};
    for (int i = 0; i < 4; ++i) {
        Sql::Statement query(db, queries[i]);
        query.bind(1, before).bind(2, after);
        const Rows rows = eachRow(query, [&] {
            PhraseChange change;
            const bool sound = readText(query, 0, &change.shown) &&
                               readWeight(query, 1, &change.oldWeight) &&
                               readWeight(query, 2, &change.newWeight);
            lists[i]->append(change);
            return sound;
        });
        if (rows != Rows::Done)
            return {{},
                    rows == Rows::Damaged ? damaged()
                                          : failure(u"the runs could not be compared"_s)};
    }
    return result;
}

HistoryResult<QList<TrendPoint>> HistoryStore::trend(const QString& phrase, const QString& terms)
{
    HistoryResult<QList<TrendPoint>> result;
    Sql::Statement query(m_database.connection(),
                         "SELECT r.id, r.started, rp.weight FROM run r"
                         " LEFT JOIN run_phrase rp ON rp.run_id = r.id"
                         " AND rp.phrase_id = (SELECT id FROM phrase WHERE folded = ?1)"
                         " WHERE r.terms = ?2 AND r.complete = 1 ORDER BY r.started, r.id");
    query.bind(1, PhraseKey::folded(phrase)).bind(2, terms);
    const Rows rows = eachRow(query, [&] {
        TrendPoint point;
        // No weight (NULL) where the run did not find the phrase.
        point.present = !query.isNull(2);
        const bool sound = readCount(query, 0, &point.runId) &&
                           readTime(query, 1, &point.started) &&
                           (!point.present || readWeight(query, 2, &point.weight));
        result.value.append(point);
        return sound;
    });
    if (rows != Rows::Done)
        return {{},
                rows == Rows::Damaged ? damaged()
                                      : failure(u"the phrase's trend could not be read"_s)};
    return result;
}
