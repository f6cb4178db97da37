#pragma once

#include "core/history/Sqlite.h"

class HistoryDatabase;

// A read of the history file on a second connection, for a second thread,
// that sees two runs exactly as a read already begun on the first connection
// does. SQLite shows each read the file as it stood when that read began, and
// another program may store, delete or prune between the two beginnings. A
// run's pairs and its phrases' texts never change while the run stays, so when
// both runs' rows read alike on both connections, whatever the second read
// finds of them is what the first would find.
class SecondReading
{
public:
    SecondReading() = default;
    ~SecondReading();
    SecondReading(const SecondReading&) = delete;
    SecondReading& operator=(const SecondReading&) = delete;

    // Begins the read; false, holding nothing, when the file cannot be opened
    // again or either run differs from what `first` sees.
    bool begin(const HistoryDatabase& database, Sql::Connection& first, qint64 a, qint64 b);
    Sql::Connection& connection() { return m_db; }

private:
    void end();

    Sql::Connection m_db;
    bool m_reading = false;
};
