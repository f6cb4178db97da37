#include "core/history/HistoryStore.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

// Reads the history window needs beyond the command line's.

HistoryResult<QHash<qint64, qint64>> HistoryStore::phraseCounts()
{
    HistoryResult<QHash<qint64, qint64>> result;
    // Each piece says how many pairs it holds: the pieces are counted, not unpacked.
    Sql::Statement query(m_database.connection(),
                         "SELECT run_id, sum(count) FROM run_weights GROUP BY run_id");
    if (!query.ok())
        return {{}, failure(u"its runs could not be read"_s)};
    for (;;) {
        const int rc = query.step();
        if (rc == SQLITE_DONE)
            return result;
        if (rc != SQLITE_ROW)
            return {{},
                    (rc & 0xff) == SQLITE_CORRUPT ? damaged()
                                                  : failure(u"its runs could not be read"_s)};
        if (!query.isInteger(0) || !query.isInteger(1) || query.integer(1) < 0)
            return {{}, damaged()};
        result.value.insert(query.integer(0), query.integer(1));
    }
}
