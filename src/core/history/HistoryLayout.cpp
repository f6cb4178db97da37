#include "core/history/HistoryLayout.h"

#include "core/history/HistoryDatabase.h"
#include "core/history/RunPairs.h"
#include "core/history/TextPieces.h"

#include <limits>
#include <sqlite3.h>

namespace HistoryLayout
{
namespace
{

// Phrases are kept once across all runs, under the phrase as the merge folds
// it; a run lists its phrases with their weights. Times are milliseconds
// since 1970 (UTC).
bool toVersion1(Sql::Connection& db)
{
    return db.exec("CREATE TABLE phrase("
                   " id INTEGER PRIMARY KEY,"
                   " folded TEXT UNIQUE NOT NULL,"
                   " shown TEXT NOT NULL);"
                   "CREATE TABLE run("
                   " id INTEGER PRIMARY KEY,"
                   " started INTEGER NOT NULL,"
                   " ended INTEGER NOT NULL,"
                   " source TEXT NOT NULL,"
                   " terms TEXT NOT NULL,"
                   " pause_ms INTEGER NOT NULL,"
                   " pages_loaded INTEGER NOT NULL,"
                   " pages_failed INTEGER NOT NULL,"
                   " outcome TEXT NOT NULL,"
                   " complete INTEGER NOT NULL DEFAULT 0);"
                   "CREATE INDEX run_by_terms ON run(terms, started);"
                   "CREATE INDEX run_by_start ON run(started);"
                   "CREATE TABLE run_phrase("
                   " run_id INTEGER NOT NULL REFERENCES run(id) ON DELETE CASCADE,"
                   " phrase_id INTEGER NOT NULL REFERENCES phrase(id),"
                   " weight INTEGER NOT NULL,"
                   " PRIMARY KEY(run_id, phrase_id)) WITHOUT ROWID;"
                   // Deleting phrases no run lists and the trend of one phrase
                   // look runs up by phrase.
                   "CREATE INDEX run_phrase_by_phrase ON run_phrase(phrase_id);");
}

// Writes one run's pairs as pieces; false when SQLite refuses.
bool addPieces(Sql::Statement& add, qint64 runId, const std::vector<RunPairs::Pair>& pairs)
{
    for (const RunPairs::Piece& piece : RunPairs::pack(pairs)) {
        add.bind(1, runId).bind(2, piece.firstPhrase).bind(3, piece.count).bindBlob(4, piece.bytes);
        if (!add.run())
            return false;
    }
    return true;
}

// A run's weights move from a row per phrase (and its index) into packed
// pieces, some 4 bytes a phrase instead of about 30, and a phrase is kept
// once, its text matched with a to z in either case, instead of twice (as
// found and folded). Every run stays.
bool toVersion2(Sql::Connection& db)
{
    if (!db.exec("CREATE TABLE run_weights("
                 " id INTEGER PRIMARY KEY,"
                 " run_id INTEGER NOT NULL REFERENCES run(id) ON DELETE CASCADE,"
                 " first_phrase INTEGER NOT NULL,"
                 " count INTEGER NOT NULL,"
                 " pairs BLOB NOT NULL,"
                 " UNIQUE(run_id, first_phrase));"))
        return false;
    {
        Sql::Statement rows(db, "SELECT run_id, phrase_id, weight FROM run_phrase"
                                " ORDER BY run_id, phrase_id");
        Sql::Statement add(db, "INSERT INTO run_weights(run_id, first_phrase, count, pairs)"
                               " VALUES(?1, ?2, ?3, ?4)");
        if (!rows.ok() || !add.ok())
            return false;
        qint64 runId = 0;
        std::vector<RunPairs::Pair> pairs;
        for (;;) {
            const int rc = rows.step();
            if (rc != SQLITE_ROW && rc != SQLITE_DONE)
                return false;
            if (rc == SQLITE_DONE || rows.integer(0) != runId) {
                if (!pairs.empty() && !addPieces(add, runId, pairs))
                    return false;
                pairs.clear();
                if (rc == SQLITE_DONE)
                    break;
                runId = rows.integer(0);
            }
            // What version 1 held is checked as it was when read: a value
            // no version wrote stops the update and leaves the file as it was.
            const qint64 weight = rows.integer(2);
            if (!rows.isInteger(1) || !rows.isInteger(2) || rows.integer(1) < 1 ||
                weight < std::numeric_limits<qint32>::min() ||
                weight > std::numeric_limits<qint32>::max())
                return false;
            pairs.push_back({rows.integer(1), qint32(weight)});
        }
    }
    return db.exec("DROP TABLE run_phrase;"
                   "CREATE TABLE phrase_once("
                   " id INTEGER PRIMARY KEY,"
                   " shown TEXT NOT NULL UNIQUE COLLATE NOCASE);"
                   "INSERT INTO phrase_once(id, shown) SELECT id, shown FROM phrase ORDER BY id;"
                   "DROP TABLE phrase;"
                   "ALTER TABLE phrase_once RENAME TO phrase;");
}

// The tables of phrase texts; a text is found by its id in its piece, an id
// by its text (a to z in either case) under the key.
const char* const phraseTables = "CREATE TABLE phrase_key("
                                 " shown TEXT PRIMARY KEY COLLATE NOCASE,"
                                 " id INTEGER NOT NULL) WITHOUT ROWID;"
                                 "CREATE TABLE phrase_text("
                                 " first_id INTEGER PRIMARY KEY,"
                                 " count INTEGER NOT NULL,"
                                 " texts BLOB NOT NULL);";

// Phrase texts move from a row each into packed pieces by id, so reading a
// run's million texts takes a few thousand reads instead of a million; the
// key on the text stays for finding a phrase. Every run stays as it was.
bool toVersion3(Sql::Connection& db)
{
    if (!db.exec(phraseTables))
        return false;
    {
        Sql::Statement rows(db, "SELECT id, shown FROM phrase ORDER BY id");
        Sql::Statement add(db,
                           "INSERT INTO phrase_text(first_id, count, texts) VALUES(?1, ?2, ?3)");
        if (!rows.ok() || !add.ok())
            return false;
        // Texts a piece at a time: a text's bytes last only until the next row.
        std::vector<QByteArray> held;
        std::vector<TextPieces::Text> texts;
        const auto flush = [&] {
            for (size_t i = 0; i < texts.size(); ++i)
                texts[i].utf8 = held[i];
            for (const TextPieces::Piece& piece : TextPieces::pack(texts)) {
                add.bind(1, piece.firstPhrase).bind(2, piece.count).bindBlob(3, piece.bytes);
                if (!add.run())
                    return false;
            }
            texts.clear();
            held.clear();
            return true;
        };
        for (;;) {
            const int rc = rows.step();
            if (rc == SQLITE_DONE)
                break;
            // A value no version wrote stops the update and leaves the file as it was.
            if (rc != SQLITE_ROW || !rows.isInteger(0) || rows.integer(0) < 1 || !rows.isText(1))
                return false;
            held.push_back(rows.textBytes(1).toByteArray());
            texts.push_back({rows.integer(0), {}});
            if (held.size() == 4096 && !flush())
                return false;
        }
        if (!flush())
            return false;
    }
    return db.exec("INSERT INTO phrase_key(shown, id) SELECT shown, id FROM phrase ORDER BY shown;"
                   "DROP TABLE phrase;");
}

const Step allSteps[] = {&toVersion1, &toVersion2, &toVersion3};
static_assert(std::size(allSteps) == HistoryDatabase::layoutVersion,
              "one step for each layout version");

} // namespace

const Step* steps()
{
    return allSteps;
}

} // namespace HistoryLayout
