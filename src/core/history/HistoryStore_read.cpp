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

bool readCount(const Sql::Statement& query, int column, qint64* value)
{
    if (!query.isInteger(column) || query.integer(column) < 0)
        return false;
    *value = query.integer(column);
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
    const auto failed = [&](Rows rows) -> HistoryResult<QList<StoredPhrase>> {
        return {{},
                rows == Rows::Damaged ? damaged()
                                      : failure(u"the run's phrases could not be read"_s)};
    };
    Sql::Connection& db = m_database.connection();
    std::vector<RunPairs::Pair> pairs;
    if (const Rows rows = HistoryRows::loadPairs(db, runId, pairs); rows != Rows::Done)
        return failed(rows);
    HistoryResult<QList<StoredPhrase>> result;
    result.value.reserve(qsizetype(pairs.size()));
    HistoryRows::PhraseTexts texts(db);
    for (const RunPairs::Pair& pair : pairs) {
        StoredPhrase phrase;
        if (const Rows rows = texts.text(pair.phraseId, &phrase.shown); rows != Rows::Done)
            return failed(rows);
        phrase.weight = pair.weight;
        result.value.append(std::move(phrase));
    }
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
    const auto failed = [&](Rows rows) -> HistoryResult<RunChanges> {
        return {{},
                rows == Rows::Damaged ? damaged() : failure(u"the runs could not be compared"_s)};
    };
    std::vector<RunPairs::Pair> old, now;
    if (const Rows rows = HistoryRows::loadPairs(db, before, old); rows != Rows::Done)
        return failed(rows);
    if (const Rows rows = HistoryRows::loadPairs(db, after, now); rows != Rows::Done)
        return failed(rows);

    // Both lists rise by phrase id: one pass pairs them up, and the phrase
    // texts are read in the same rising order.
    HistoryResult<RunChanges> result;
    RunChanges& changes = result.value;
    {
        // Counted first, so that each list is made once at its size.
        qint64 both = 0, risen = 0, same = 0;
        for (size_t i = 0, j = 0; i < old.size() && j < now.size();) {
            if (old[i].phraseId < now[j].phraseId) {
                ++i;
            } else if (now[j].phraseId < old[i].phraseId) {
                ++j;
            } else {
                ++both;
                risen += now[j].weight > old[i].weight;
                same += now[j++].weight == old[i++].weight;
            }
        }
        changes.added.reserve(qsizetype(now.size()) - both);
        changes.gone.reserve(qsizetype(old.size()) - both);
        changes.risen.reserve(risen);
        changes.fallen.reserve(both - risen - same);
    }
    // Each change is kept with its place in its list's order as far as its
    // size and first two characters tell (largest first, so the size's rank
    // is turned over), taken while its text is at hand.
    struct Key {
        quint64 order;
        qsizetype index;
    };
    // Weights run from -2^31, differences (risen or fallen, taken positive) up to 2^32 - 1.
    const auto rank = [](int list, qint64 size) {
        return ~(list < 2 ? quint32(size) ^ 0x80000000u : quint32(size));
    };
    QList<PhraseChange>* const lists[] = {&changes.added, &changes.gone, &changes.risen,
                                          &changes.fallen};
    std::vector<Key> keys[4];
    for (int k = 0; k < 4; ++k)
        keys[k].reserve(size_t(lists[k]->capacity()));
    HistoryRows::PhraseTexts texts(db);
    size_t i = 0, j = 0;
    while (i < old.size() || j < now.size()) {
        PhraseChange change;
        qint64 id = 0;
        int list = 0;
        qint64 size = 0;
        if (j == now.size() || (i < old.size() && old[i].phraseId < now[j].phraseId)) {
            id = old[i].phraseId;
            change.oldWeight = old[i++].weight;
            list = 1;
            size = change.oldWeight;
        } else if (i == old.size() || now[j].phraseId < old[i].phraseId) {
            id = now[j].phraseId;
            change.newWeight = now[j++].weight;
            list = 0;
            size = change.newWeight;
        } else {
            id = old[i].phraseId;
            change.oldWeight = old[i++].weight;
            change.newWeight = now[j++].weight;
            if (change.newWeight == change.oldWeight)
                continue;
            list = change.newWeight > change.oldWeight ? 2 : 3;
            size = list == 2 ? change.difference() : -change.difference();
        }
        if (const Rows rows = texts.text(id, &change.shown); rows != Rows::Done)
            return failed(rows);
        keys[list].push_back(
            {quint64(rank(list, size)) << 32 | HistoryRows::leadingPair(change.shown),
             lists[list]->size()});
        lists[list]->append(std::move(change));
    }

    // Largest first; phrases alike in that in the order of their keys. The
    // phrases themselves are compared only where their first two characters tie.
    for (int k = 0; k < 4; ++k) {
        QList<PhraseChange>& list = *lists[k];
        std::sort(keys[k].begin(), keys[k].end(), [&](const Key& a, const Key& b) {
            if (a.order != b.order)
                return a.order < b.order;
            return HistoryRows::foldedCompare(list.at(a.index).shown, list.at(b.index).shown) < 0;
        });
        // Each change goes where its key went, cycle by cycle, in place.
        PhraseChange* const data = list.data();
        for (qsizetype at = 0; at < list.size(); ++at) {
            if (keys[k][size_t(at)].index == at)
                continue;
            PhraseChange held = std::move(data[at]);
            for (qsizetype to = at;;) {
                const qsizetype from = keys[k][size_t(to)].index;
                keys[k][size_t(to)].index = to;
                if (from == at) {
                    data[to] = std::move(held);
                    break;
                }
                data[to] = std::move(data[from]);
                to = from;
            }
        }
        std::vector<Key>().swap(keys[k]);
    }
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
        Sql::Statement find(db, "SELECT id FROM phrase WHERE shown = ?1");
        find.bind(1, phrase);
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
    Sql::Statement query(db, "SELECT r.id, r.started, w.first_phrase, w.count, w.pairs FROM run r"
                             " LEFT JOIN run_weights w ON w.id = (SELECT id FROM run_weights"
                             " WHERE run_id = r.id AND first_phrase <= ?1"
                             " ORDER BY first_phrase DESC LIMIT 1)"
                             " WHERE r.terms = ?2 AND r.complete = 1 ORDER BY r.started, r.id");
    query.bind(1, phraseId).bind(2, terms);
    const Rows rows = eachRow(query, [&] {
        TrendPoint point;
        bool sound = readCount(query, 0, &point.runId) && readTime(query, 1, &point.started);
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
