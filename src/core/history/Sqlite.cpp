/*
 * Wraps a SQLite connection and its prepared statements, giving results as true or false or as
 * SQLite result codes. A Statement is prepared on a Connection's handle and is meant to be
 * finalised before that connection closes. Bound values and read columns pass UTF-8 bytes straight
 * to and from SQLite, and they are copied only where the bytes would not outlive the call. A
 * statement that failed to prepare holds no handle, so step reports SQLITE_MISUSE and run reports
 * false.
 */
#include "core/history/Sqlite.h"

#include <QFile>
#include <sqlite3.h>

namespace Sql
{

Connection::~Connection()
{
    close();
}

namespace
{
int openWith(const QString& path, int flags, sqlite3** db)
{
    // Extended result codes make errorCode give the detailed code, such as SQLITE_IOERR_READ
    // rather than SQLITE_IOERR.
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), db, flags, nullptr);
    if (rc == SQLITE_OK)
        sqlite3_extended_result_codes(*db, 1);
    return rc;
}
} // namespace

bool Connection::open(const QString& path)
{
    close();
    // NOMUTEX gives the connection no lock of its own, so it must be used by one thread at a time.
    return openWith(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                    &m_db) == SQLITE_OK;
}

bool Connection::openForReading(const QString& path)
{
    close();
    return openWith(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, &m_db) == SQLITE_OK;
}

void Connection::close()
{
    // Statements are owned by their holders and finalised before this runs;
    // close_v2 still defers the close if one was missed.
    if (m_db)
        sqlite3_close_v2(m_db);
    // The handle is null afterwards, so a second close or the destructor does nothing more.
    m_db = nullptr;
}

bool Connection::exec(const char* sql)
{
    return m_db && sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

int Connection::errorCode() const
{
    // With no connection, the code reads as a failure to open, matching errorText's words.
    return m_db ? sqlite3_errcode(m_db) : SQLITE_CANTOPEN;
}

QString Connection::errorText() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db))
                : QStringLiteral("it could not be opened");
}

bool Connection::readOnly() const
{
    // sqlite3_db_readonly gives -1 for no such database, so only 1 counts as read-only, and no
    // connection counts as writable.
    return m_db && sqlite3_db_readonly(m_db, "main") == 1;
}

qint64 Connection::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int Connection::changes() const
{
    return sqlite3_changes(m_db);
}

Statement::Statement(const Connection& db, const char* sql)
{
    // An unopened connection leaves m_stmt null without preparing, and a failed prepare is
    // finalised and nulled, so ok() is false in both cases. PERSISTENT tells SQLite the statement
    // is kept and reused.
    if (db.handle() && sqlite3_prepare_v3(db.handle(), sql, -1, SQLITE_PREPARE_PERSISTENT, &m_stmt,
                                          nullptr) != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

Statement& Statement::bind(int index, qint64 value)
{
    sqlite3_bind_int64(m_stmt, index, value);
    return *this;
}

Statement& Statement::bind(int index, QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because utf8 is gone once this returns.
    sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::bindText(int index, QByteArrayView utf8)
{
    // With SQLITE_STATIC, SQLite reads the caller's bytes only when the statement is stepped,
    // which is why the header asks that they stay.
    sqlite3_bind_text(m_stmt, index, utf8.data(), int(utf8.size()), SQLITE_STATIC);
    return *this;
}

Statement& Statement::bindBlob(int index, QByteArrayView bytes)
{
    // A zero-length blob is still a blob, never NULL.
    sqlite3_bind_blob(m_stmt, index, bytes.isEmpty() ? "" : bytes.data(), int(bytes.size()),
                      SQLITE_STATIC);
    return *this;
}

int Statement::step()
{
    // A statement that never prepared gives SQLITE_MISUSE rather than passing a null handle on.
    return m_stmt ? sqlite3_step(m_stmt) : SQLITE_MISUSE;
}

bool Statement::run()
{
    const int rc = step();
    reset();
    // Only SQLITE_DONE counts, so a statement that yields a row or fails returns false. Either way
    // it has already been reset.
    return rc == SQLITE_DONE;
}

void Statement::reset()
{
    if (m_stmt) {
        sqlite3_reset(m_stmt);
        // Bindings are cleared too, so a later use cannot pick up a value, or a static pointer,
        // from the one before.
        sqlite3_clear_bindings(m_stmt);
    }
}

bool Statement::isInteger(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_INTEGER;
}

bool Statement::isText(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_TEXT;
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

bool Statement::isBlob(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_BLOB;
}

qint64 Statement::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

QString Statement::text(int column) const
{
    // A NULL column gives an empty string.
    return QString::fromUtf8(textBytes(column));
}

QByteArrayView Statement::textBytes(int column) const
{
    // The text first, then its length, as SQLite asks.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return {data, qsizetype(sqlite3_column_bytes(m_stmt, column))};
}

QByteArrayView Statement::bytes(int column) const
{
    const void* data = sqlite3_column_blob(m_stmt, column);
    // Uses the same order as textBytes. A NULL or zero-length blob gives a null pointer with size
    // 0.
    return {static_cast<const char*>(data), qsizetype(sqlite3_column_bytes(m_stmt, column))};
}

} // namespace Sql
