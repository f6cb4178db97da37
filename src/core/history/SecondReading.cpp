#include "core/history/SecondReading.h"

#include "core/history/HistoryDatabase.h"

#include <QByteArray>
#include <sqlite3.h>

namespace
{

// Every column of both runs' rows, as one text; empty when they cannot be read.
QByteArray runRows(const Sql::Connection& db, qint64 a, qint64 b)
{
    Sql::Statement rows(db, "SELECT json_array(id, started, ended, source, terms, pause_ms,"
                            " pages_loaded, pages_failed, outcome, complete)"
                            " FROM run WHERE id IN (?1, ?2) ORDER BY id");
    if (!rows.ok())
        return {};
    rows.bind(1, a).bind(2, b);
    QByteArray all;
    int rc = SQLITE_ROW;
    while ((rc = rows.step()) == SQLITE_ROW)
        all += rows.textBytes(0).toByteArray() + '\n';
    return rc == SQLITE_DONE ? all : QByteArray();
}

} // namespace

SecondReading::~SecondReading()
{
    end();
}

bool SecondReading::begin(const HistoryDatabase& database, Sql::Connection& first, qint64 a,
                          qint64 b)
{
    end();
    if (!database.openReader(m_db) || !m_db.exec("BEGIN"))
        return false;
    m_reading = true;
    // The second read begins at its first statement: the runs' rows.
    const QByteArray seen = runRows(m_db, a, b);
    if (seen.isEmpty() || seen != runRows(first, a, b)) {
        end();
        return false;
    }
    return true;
}

void SecondReading::end()
{
    if (m_reading)
        m_db.exec("COMMIT");
    m_reading = false;
    m_db.close();
}
