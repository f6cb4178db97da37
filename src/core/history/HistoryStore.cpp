/*
 * Writes runs into the history file and removes them, each inside its own BEGIN IMMEDIATE
 * transaction that a scope guard rolls back unless COMMIT succeeded. storeRun gives every phrase
 * an id through phrase_key, appends the texts of new phrases to phrase_text pieces, packs the
 * run's (phrase id, weight) pairs into run_weights pieces, and marks the run complete as its last
 * change. removeRuns deletes runs with the statement it is given, then calls removeOrphans to drop
 * the texts and keys no remaining run lists. Error messages come from failure, which adds the
 * connection's error text, or from damaged, for values the program never writes.
 */
#include "core/history/HistoryStore.h"

#include "core/history/HistoryRows.h"
#include "core/history/RunPairs.h"
#include "core/history/RunPhrases.h"
#include "core/history/TextPieces.h"

#include <QDir>
#include <QScopeGuard>
#include <algorithm>
#include <limits>
#include <sqlite3.h>

using namespace Qt::StringLiterals;
using HistoryRows::Rows;

namespace
{

// With 25000 phrases, progress hears 10000, 20000 and then 25000 once the commit is done.
constexpr qint64 progressEvery = 10000;

// Phrases no run lists any more go: every run left is read for the phrases it
// lists, then the texts' pieces holding others are written again without them.
HistoryRows::Rows removeOrphans(Sql::Connection& db)
{
    using HistoryRows::Rows;
    qint64 top = 0;
    // Without any texts (top 0) nothing can be orphaned, so the Done result is returned as it is.
    if (const Rows rows = HistoryRows::lastPhraseId(db, &top); rows != Rows::Done || top == 0)
        return rows;
    // A bit for each id up to the highest; past what a file of this program
    // reaches (ids beyond 2^26 are hand-made), a sorted list of the ids instead.
    const bool byBit = top <= (qint64(1) << 26);
    // Indexed directly by phrase id, so it holds top + 1 entries and slot 0 goes unused. At the
    // 2^26 limit this is about 8 MiB of bits.
    std::vector<bool> bits(byBit ? size_t(top) + 1 : 0);
    std::vector<qint64> ids;
    Sql::Statement runs(db, "SELECT id FROM run");
    std::vector<qint64> runIds;
    if (const Rows rows = HistoryRows::eachRow(runs,
                                               [&] {
                                                   // The id is pushed before its type is checked. A row
                                                   // that is not an integer ends the walk as Damaged,
                                                   // so removeOrphans returns before that entry is ever
                                                   // used.
                                                   runIds.push_back(runs.integer(0));
                                                   return runs.isInteger(0);
                                               });
        rows != Rows::Done)
        return rows;
    std::vector<RunPairs::Pair> pairs;
    for (const qint64 runId : runIds) {
        pairs.clear();
        if (const Rows rows = HistoryRows::loadPairs(db, runId, pairs); rows != Rows::Done)
            return rows;
        for (const RunPairs::Pair& pair : pairs) {
            // A pair naming an id above the highest stored text points at a text that does not
            // exist. The check also keeps the bits index in range.
            if (pair.phraseId > top)
                return Rows::Damaged;
            if (byBit)
                bits[size_t(pair.phraseId)] = true;
            else
                ids.push_back(pair.phraseId);
        }
        // Duplicates are removed after each run, so the list grows by the distinct ids only, and
        // binary_search can rely on it being sorted.
        if (!byBit) {
            std::sort(ids.begin(), ids.end());
            ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        }
    }
    const auto listed = [&](qint64 id) {
        return byBit ? bool(bits[size_t(id)]) : std::binary_search(ids.begin(), ids.end(), id);
    };
    // The pieces to write again, gathered before any is changed.
    struct Rewrite {
        qint64 firstPhrase = 0;
        QByteArray bytes;
        std::vector<TextPieces::Entry> kept, gone;
    };
    std::vector<Rewrite> rewrites;
    Sql::Statement pieces(db, "SELECT first_id, count, texts FROM phrase_text ORDER BY first_id");
    std::vector<TextPieces::Entry> entries;
    qint64 last = 0;
    // Each piece must have the right column types, unpack cleanly, and start above the previous
    // piece's last id, so pieces never overlap. Pieces where every entry is still listed are left
    // untouched. Pieces that lose any entry have their bytes copied, because the blob view lasts
    // only while the query stays on its row.
    const auto gather = [&] {
        if (!pieces.isInteger(0) || !pieces.isInteger(1) || !pieces.isBlob(2) ||
            !TextPieces::unpack(pieces.bytes(2), pieces.integer(0), pieces.integer(1), entries) ||
            entries.front().phraseId <= last)
            return false;
        last = entries.back().phraseId;
        Rewrite rewrite;
        for (const TextPieces::Entry& entry : entries)
            (listed(entry.phraseId) ? rewrite.kept : rewrite.gone).push_back(entry);
        if (!rewrite.gone.empty()) {
            rewrite.firstPhrase = pieces.integer(0);
            rewrite.bytes = pieces.bytes(2).toByteArray();
            rewrites.push_back(std::move(rewrite));
        }
        return true;
    };
    if (const Rows rows = HistoryRows::eachRow(pieces, gather); rows != Rows::Done)
        return rows;
    Sql::Statement removePiece(db, "DELETE FROM phrase_text WHERE first_id = ?1");
    Sql::Statement removeKey(db, "DELETE FROM phrase_key WHERE shown = ?1");
    Sql::Statement addPiece(db,
                            "INSERT INTO phrase_text(first_id, count, texts) VALUES(?1, ?2, ?3)");
    // For each piece: its row is deleted, the keys of its dropped texts are deleted, and its kept
    // texts are packed into new rows.
    for (const Rewrite& rewrite : rewrites) {
        const QByteArrayView bytes(rewrite.bytes);
        if (!removePiece.bind(1, rewrite.firstPhrase).run())
            return Rows::Failed;
        for (const TextPieces::Entry& entry : rewrite.gone) {
            // phrase_key is keyed by the text itself, so the dropped entry's UTF-8 bytes, sliced
            // from the copied piece, find its key row.
            if (!removeKey.bindText(1, bytes.sliced(entry.at, entry.size)).run())
                return Rows::Failed;
        }
        std::vector<TextPieces::Text> kept;
        for (const TextPieces::Entry& entry : rewrite.kept)
            kept.push_back({entry.phraseId, bytes.sliced(entry.at, entry.size)});
        for (const TextPieces::Piece& piece : TextPieces::pack(kept)) {
            if (!addPiece.bind(1, piece.firstPhrase)
                     .bind(2, piece.count)
                     .bindBlob(3, piece.bytes)
                     .run())
                return Rows::Failed;
        }
    }
    return Rows::Done;
}

} // namespace

// Gives a message such as: The history file "path": runs could not be deleted (followed by the
// SQLite error text in parentheses when the connection is open).
QString HistoryStore::failure(const QString& what) const
{
    const Sql::Connection& db = m_database.connection();
    QString why = what;
    if (db.isOpen())
        why += u" ("_s + db.errorText() + u')';
    return u"The history file \"%1\": %2."_s.arg(QDir::toNativeSeparators(m_database.path()), why);
}

// No SQLite text is added, because the fault lies in the file's values, not in a call.
QString HistoryStore::damaged() const
{
    return u"The history file \"%1\" holds values no version of the program writes; it may be damaged."_s
        .arg(QDir::toNativeSeparators(m_database.path()));
}

HistoryResult<qint64> HistoryStore::storeRun(const RunRecord& run, const QStringList& phrases,
                                             const QList<qint32>& weights,
                                             const std::function<void(qint64)>& progress)
{
    // Checked before any conversion or transaction, so a mismatch touches nothing.
    if (phrases.size() != weights.size())
        return {0, failure(u"the run was not stored: its phrases and weights do not pair up"_s)};
    return storeRun(run, RunPhrases::fromLists(phrases, weights), progress);
}

HistoryResult<qint64> HistoryStore::storeRun(const RunRecord& run, const GridRows& rows,
                                             const std::function<void(qint64)>& progress)
{
    return storeRun(run, RunPhrases::fromRows(rows), progress);
}

HistoryResult<qint64> HistoryStore::storeRun(const RunRecord& run, const RunPhrases& phrases,
                                             const std::function<void(qint64)>& progress)
{
    // Refused before the file is locked.
    if (!run.started.isValid() || !run.ended.isValid())
        return {0, failure(u"the run was not stored: its times are missing"_s)};
    // Each phrase once, the first of those the merge takes for one, in the
    // order of the phrase table's key: new phrases then go in at the end of
    // its index instead of all over it. Sorted before the file is locked.
    const std::vector<qsizetype> order = phrases.keyOrder();

    Sql::Connection& db = m_database.connection();
    // IMMEDIATE takes SQLite's write lock at once, so a competing writer fails here rather than
    // halfway through the run.
    if (!db.isOpen() || !db.exec("BEGIN IMMEDIATE"))
        return {0, failure(u"the run could not be stored"_s)};
    bool committed = false;
    // Every early return below rolls back. committed is set only after COMMIT has succeeded.
    const auto rollback = qScopeGuard([&] {
        if (!committed)
            db.exec("ROLLBACK");
    });

    // The run goes in with complete = 0; it is set to 1 only by markComplete, just before COMMIT.
    Sql::Statement addRun(
        db, "INSERT INTO run(started, ended, source, terms, pause_ms, pages_loaded,"
            " pages_failed, outcome, complete) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 0)");
    addRun.bind(1, run.started.toMSecsSinceEpoch())
        .bind(2, run.ended.toMSecsSinceEpoch())
        .bind(3, run.source)
        .bind(4, run.terms)
        .bind(5, run.pauseMs)
        .bind(6, run.pagesLoaded)
        .bind(7, run.pagesFailed)
        .bind(8, run.outcome);
    if (!addRun.run())
        return {0, failure(u"the run could not be stored"_s)};
    // Read straight after the insert, so it is the new run row's id.
    const qint64 runId = db.lastInsertId();

    // A phrase is found under its text with a to z in either case; a new one
    // takes the next id, its text going into the pieces after the rest.
    qint64 nextId = 0;
    if (const Rows rows = HistoryRows::lastPhraseId(db, &nextId); rows != Rows::Done)
        return {0, rows == Rows::Damaged ? damaged() : failure(u"the run could not be stored"_s)};
    // Each phrase may take a new id, so nextId + order.size() + 1 must still fit in qint64.
    if (nextId > std::numeric_limits<qint64>::max() - qint64(order.size()) - 1)
        return {0, damaged()};
    // INSERT OR IGNORE leaves an existing key as it is; db.changes() then reports 0 and find
    // supplies the existing id.
    Sql::Statement addPhrase(db, "INSERT OR IGNORE INTO phrase_key(shown, id) VALUES(?1, ?2)");
    Sql::Statement findPhrase(db, "SELECT id FROM phrase_key WHERE shown = ?1");
    Sql::Statement addText(db,
                           "INSERT INTO phrase_text(first_id, count, texts) VALUES(?1, ?2, ?3)");
    Sql::Statement addPiece(db, "INSERT INTO run_weights(run_id, first_phrase, count, pairs)"
                                " VALUES(?1, ?2, ?3, ?4)");
    Sql::Statement markComplete(db, "UPDATE run SET complete = 1 WHERE id = ?1");
    if (!addPhrase.ok() || !findPhrase.ok() || !addText.ok() || !addPiece.ok() ||
        !markComplete.ok())
        return {0, failure(u"the run could not be stored"_s)};
    // Found: 1; missing: 0; an id no version gives: -1.
    const auto find = [&](QByteArrayView utf8, qint64* id) {
        // Binds the text and steps once. The statement is reset afterwards so that it can be bound
        // again for the next phrase.
        findPhrase.bindText(1, utf8);
        int found = 0;
        if (findPhrase.step() == SQLITE_ROW)
            found = findPhrase.isInteger(0) && findPhrase.integer(0) > 0 ? 1 : -1;
        *id = findPhrase.integer(0);
        findPhrase.reset();
        return found;
    };
    std::vector<RunPairs::Pair> pairs;
    pairs.reserve(order.size());
    // The new phrases' texts go into pieces as they come, their ids rising.
    TextPieces::Writer newTexts;
    // Writes whatever newTexts currently holds as one phrase_text row, keyed by its first phrase
    // id.
    const auto addTexts = [&] {
        const TextPieces::Piece piece = newTexts.take();
        return addText.bind(1, piece.firstPhrase)
            .bind(2, piece.count)
            .bindBlob(3, piece.bytes)
            .run();
    };
    // New ids start one above the highest stored: with 41 stored, the first new phrase gets 42.
    ++nextId;
    // Runs of a term find mostly known phrases, a first run only new ones:
    // whichever the last phrase was, the next one is tried as that first.
    bool lastKnown = false;
    QByteArray asUtf8;
    for (size_t k = 0; k < order.size(); ++k) {
        const qsizetype i = order[k];
        // A text UTF-8 cannot hold goes in as the conversion makes it.
        const QByteArrayView utf8 =
            phrases.isUtf8(i) ? phrases.utf8(i) : QByteArrayView(asUtf8 = phrases.text(i).toUtf8());
        qint64 phraseId = 0;
        // When the lookup is skipped, found stays 0 and the insert below decides whether the
        // phrase is new.
        int found = lastKnown ? find(utf8, &phraseId) : 0;
        if (found == 0) {
            addPhrase.bindText(1, utf8).bind(2, nextId);
            if (!addPhrase.run())
                return {0, failure(u"the run could not be stored"_s)};
            // Exactly one changed row means the key went in: the phrase is new and uses up nextId.
            // Whenever add returns true, the pending piece is written at once.
            if (db.changes() == 1) {
                phraseId = nextId++;
                if (newTexts.add(phraseId, utf8) && !addTexts())
                    return {0, failure(u"the run could not be stored"_s)};
            } else if ((found = find(utf8, &phraseId)) == 0) {
                return {0, failure(u"the run could not be stored"_s)};
            }
        }
        // -1 means phrase_key holds an id that is not a positive integer.
        if (found < 0)
            return {0, damaged()};
        lastKnown = found > 0;
        pairs.push_back({phraseId, phrases.weight(i)});
        if (progress && (k + 1) % progressEvery == 0)
            progress(qint64(k + 1));
    }
    // Writes out the texts still pending after the last phrase.
    if (!newTexts.isEmpty() && !addTexts())
        return {0, failure(u"the run could not be stored"_s)};

    // Sorted so that the pieces hold rising phrase ids, as loadPairs and PairReader return them.
    std::sort(pairs.begin(), pairs.end(), [](const RunPairs::Pair& a, const RunPairs::Pair& b) {
        return a.phraseId < b.phraseId;
    });
    // Two keys on one phrase would be a phrase table no version wrote.
    if (std::adjacent_find(pairs.begin(), pairs.end(),
                           [](const RunPairs::Pair& a, const RunPairs::Pair& b) {
                               return a.phraseId == b.phraseId;
                           }) != pairs.end())
        return {0, damaged()};
    // Each piece becomes its own row, keyed by the run id and the piece's first phrase.
    for (const RunPairs::Piece& piece : RunPairs::pack(pairs)) {
        addPiece.bind(1, runId)
            .bind(2, piece.firstPhrase)
            .bind(3, piece.count)
            .bindBlob(4, piece.bytes);
        if (!addPiece.run())
            return {0, failure(u"the run could not be stored"_s)};
    }
    markComplete.bind(1, runId);
    // Setting complete = 1 is the last change before COMMIT, so a run cut off before this point
    // stays incomplete.
    if (!markComplete.run() || !db.exec("COMMIT"))
        return {0, failure(u"the run could not be stored"_s)};
    committed = true;
    // The final report always gives the full count, whatever the multiples of progressEvery were.
    if (progress)
        progress(phrases.size());
    return {runId, {}};
}

// The delete statement binds value to ?1. Deleting the runs and removing orphans share one
// transaction, so a failed orphan pass undoes the deletion too.
HistoryResult<qint64> HistoryStore::removeRuns(const char* sql, qint64 value)
{
    Sql::Connection& db = m_database.connection();
    if (!db.isOpen() || !db.exec("BEGIN IMMEDIATE"))
        return {0, failure(u"runs could not be deleted"_s)};
    bool committed = false;
    const auto rollback = qScopeGuard([&] {
        if (!committed)
            db.exec("ROLLBACK");
    });
    Sql::Statement remove(db, sql);
    remove.bind(1, value);
    if (!remove.run())
        return {0, failure(u"runs could not be deleted"_s)};
    // Only the runs themselves count; their phrase lists go with them.
    const qint64 removed = db.changes();
    // Runs after the deletion, so only the runs that remain count as listing phrases.
    const HistoryRows::Rows orphans = removeOrphans(db);
    if (orphans == HistoryRows::Rows::Damaged)
        return {0, damaged()};
    if (orphans != HistoryRows::Rows::Done || !db.exec("COMMIT"))
        return {0, failure(u"runs could not be deleted"_s)};
    committed = true;
    return {removed, {}};
}

HistoryResult<qint64> HistoryStore::deleteRun(qint64 runId)
{
    // An id that is not in the file removes 0 runs and still commits; it is not an error.
    return removeRuns("DELETE FROM run WHERE id = ?1", runId);
}

HistoryResult<qint64> HistoryStore::prune(qint64 keepNewest)
{
    if (keepNewest < 0)
        return {0, failure(u"a negative number of runs cannot be kept"_s)};
    // Keeps the newest keepNewest runs by start time, with ties going to the higher id. A
    // keepNewest of 0 gives an empty subquery, so every run is deleted.
    return removeRuns("DELETE FROM run WHERE id NOT IN"
                      " (SELECT id FROM run ORDER BY started DESC, id DESC LIMIT ?1)",
                      keepNewest);
}

HistoryResult<qint64> HistoryStore::pruneOlderThan(int days, const QDateTime& now)
{
    if (days < 0)
        return {0, failure(u"a negative age cannot be kept"_s)};
    // Deletes runs that started strictly before now minus days: with days 30, a run started 31
    // days ago goes, and one started 29 days ago stays.
    return removeRuns("DELETE FROM run WHERE started < ?1", now.addDays(-days).toMSecsSinceEpoch());
}
