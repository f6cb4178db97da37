#pragma once

#include <QString>
#include <QStringView>

struct sqlite3;
struct sqlite3_stmt;

// A thin hold on SQLite's C interface: a connection and its prepared
// statements close themselves, and outside text only ever reaches SQL as a
// bound value, never as part of a statement's text.
namespace Sql
{

class Connection
{
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens for reading and writing, creating the file when missing.
    bool open(const QString& path);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    // Runs fixed statements of the program's own (no outside text).
    bool exec(const char* sql);
    // SQLite's last result code and its words for it.
    int errorCode() const;
    QString errorText() const;
    bool readOnly() const;
    qint64 lastInsertId() const;
    int changes() const;
    sqlite3* handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

class Statement
{
public:
    Statement() = default;
    Statement(const Connection& db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_stmt != nullptr; }
    Statement& bind(int index, qint64 value);
    Statement& bind(int index, QStringView text);
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step();
    // Runs a statement that returns no rows, then makes it ready again.
    bool run();
    void reset();

    bool isInteger(int column) const;
    bool isText(int column) const;
    bool isNull(int column) const;
    qint64 integer(int column) const;
    QString text(int column) const;

private:
    sqlite3_stmt* m_stmt = nullptr;
};

} // namespace Sql
