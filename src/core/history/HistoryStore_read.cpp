/*
 * Reads the history file's runs, one run's phrases and one phrase's trend across runs. Each SQLite
 * row passes through checking readers that refuse a wrong type or an out-of-range value. Each read
 * hands its query to HistoryRows::eachRow with a callback that fills a record and says whether its
 * row was sound. A Damaged outcome becomes damaged() and any other outcome but Done becomes a
 * failure naming what could not be read, with an empty value either way. Weights come from packed
 * RunPairs pieces rather than from a row per phrase.
 */
#include "core/history/HistoryStore.h"

#include "core/history/HistoryRows.h"
#include "core/results/PhraseKey.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>
#include <sqlite3.h>

using namespace Qt::StringLiterals;
using HistoryRows::eachRow;
using HistoryRows::Rows;

namespace
{

// Milliseconds up to the end of the year 9999: anything past is no time the
// program wrote.
constexpr qint64 latestTime = 253402300799999;

// Ids and counts must be non-negative integers. A NULL, text or negative value leaves *value
// untouched and makes the row unsound.
bool readCount(const Sql::Statement& query, int column, qint64* value)
{
    if (!query.isInteger(column) || query.integer(column) < 0)
        return false;
    *value = query.integer(column);
    return true;
}

// Times are stored as milliseconds since the epoch, read as UTC: 0 gives 1970-01-01 00:00, while
// -1 or anything above latestTime is refused.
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

// Newest first, with the higher id first between runs started in the same millisecond.
HistoryResult<QList<RunRecord>> HistoryStore::runs()
{
    HistoryResult<QList<RunRecord>> result;
    Sql::Statement query(
        m_database.connection(),
        "SELECT id, started, ended, source, terms, pause_ms, pages_loaded,"
        " pages_failed, outcome, complete FROM run ORDER BY started DESC, id DESC");
    const Rows rows = eachRow(query, [&] {
        RunRecord run;
        // The complete column must hold 0 or 1: a stored 2 passes readCount but fails the complete
        // <= 1 test.
        qint64 complete = 0;
        // The && chain stops at the first failed read, so the fields after it keep their defaults.
        const bool sound =
            readCount(query, 0, &run.id) && readTime(query, 1, &run.started) &&
            readTime(query, 2, &run.ended) && readText(query, 3, &run.source) &&
            readText(query, 4, &run.terms) && readCount(query, 5, &run.pauseMs) &&
            readCount(query, 6, &run.pagesLoaded) && readCount(query, 7, &run.pagesFailed) &&
            readText(query, 8, &run.outcome) && readCount(query, 9, &complete) && complete <= 1;
        run.complete = complete == 1;
        // An unsound run is still appended, but any outcome other than Done discards the whole
        // list.
        result.value.append(run);
        return sound;
    });
    if (rows != Rows::Done)
        return {{}, rows == Rows::Damaged ? damaged() : failure(u"its runs could not be read"_s)};
    return result;
}

HistoryResult<QList<StoredPhrase>> HistoryStore::phrasesOf(qint64 runId)
{
    const auto failed = [&](Rows rows) -> HistoryResult<QList<StoredPhrase>> {
        return {{},
                rows == Rows::Damaged ? damaged()
                                      : failure(u"the run's phrases could not be read"_s)};
    };
    Sql::Connection& db = m_database.connection();
    std::vector<RunPairs::Pair> pairs;
    // The run's (phrase id, weight) pairs are unpacked from its pieces before any text is looked
    // up.
    if (const Rows rows = HistoryRows::loadPairs(db, runId, pairs); rows != Rows::Done)
        return failed(rows);
    HistoryResult<QList<StoredPhrase>> result;
    result.value.reserve(qsizetype(pairs.size()));
    HistoryRows::PhraseTexts texts(db);
    for (const RunPairs::Pair& pair : pairs) {
        StoredPhrase phrase;
        // Any phrase whose text cannot be read ends the whole read, not just that phrase.
        if (const Rows rows = texts.text(pair.phraseId, &phrase.shown); rows != Rows::Done)
            return failed(rows);
        phrase.weight = pair.weight;
        result.value.append(std::move(phrase));
    }
    // Heaviest first, with ties in folded text order: weights 5, 9, 5 give the 9 first, then the
    // two 5s by their folded text.
    std::sort(result.value.begin(), result.value.end(),
              [](const StoredPhrase& a, const StoredPhrase& b) {
                  if (a.weight != b.weight)
                      return a.weight > b.weight;
                  return HistoryRows::foldedCompare(a.shown, b.shown) < 0;
              });
    for (StoredPhrase& phrase : result.value)
        phrase.folded = PhraseKey::folded(phrase.shown);
    return result;
}

HistoryResult<QList<TrendPoint>> HistoryStore::trend(const QString& phrase, const QString& terms)
{
    Sql::Connection& db = m_database.connection();
    const auto failed = [&](Rows rows) -> HistoryResult<QList<TrendPoint>> {
        return {{},
                rows == Rows::Damaged ? damaged()
                                      : failure(u"the phrase's trend could not be read"_s)};
    };
    // A phrase never found still has its points, none of them present.
    qint64 phraseId = -1;
    {
        Sql::Statement find(db, "SELECT id FROM phrase_key WHERE shown = ?1");
        find.bind(1, phrase);
        // A statement that failed to prepare is treated as a failed step.
        const int rc = find.ok() ? find.step() : SQLITE_ERROR;
        if (rc == SQLITE_ROW) {
            if (!find.isInteger(0))
                return failed(Rows::Damaged);
            phraseId = find.integer(0);
        } else if (rc != SQLITE_DONE) {
            return failed(HistoryRows::failedStep(rc));
        }
    }
    // For each run, the one piece that would hold the phrase.
    HistoryResult<QList<TrendPoint>> result;
    // Each run's pieces pack rising ids, so only the piece with the largest first_phrase not above
    // the phrase's id can hold it. With pieces from 1, 400 and 900, phrase 650 searches the piece
    // from 400. With phraseId -1, no piece qualifies. Only complete runs of the same terms are
    // taken, oldest first.
    Sql::Statement query(db, "SELECT r.id, r.started, w.first_phrase, w.count, w.pairs FROM run r"
                             " LEFT JOIN run_weights w ON w.id = (SELECT id FROM run_weights"
                             " WHERE run_id = r.id AND first_phrase <= ?1"
                             " ORDER BY first_phrase DESC LIMIT 1)"
                             " WHERE r.terms = ?2 AND r.complete = 1 ORDER BY r.started, r.id");
    query.bind(1, phraseId).bind(2, terms);
    const Rows rows = eachRow(query, [&] {
        TrendPoint point;
        bool sound = readCount(query, 0, &point.runId) && readTime(query, 1, &point.started);
        // A NULL first_phrase means the run has no piece at or below the id, so the point keeps
        // its defaults.
        if (sound && !query.isNull(2))
            sound = query.isInteger(2) && query.isInteger(3) && query.isBlob(4) &&
                    RunPairs::find(query.bytes(4), query.integer(2), query.integer(3), phraseId,
                                   &point.present, &point.weight);
        result.value.append(point);
        return sound;
    });
    if (rows != Rows::Done)
        return failed(rows);
    return result;
}
