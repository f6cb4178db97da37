#include "core/history/HistoryLayout.h"

#include "core/history/HistoryDatabase.h"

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

const Step allSteps[] = {&toVersion1};
static_assert(std::size(allSteps) == HistoryDatabase::layoutVersion,
              "one step for each layout version");

} // namespace

const Step* steps()
{
    return allSteps;
}

} // namespace HistoryLayout
