#pragma once

#include <QByteArrayView>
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
    // Opens an existing file for reading only.
    bool openForReading(const QString& path);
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
    // UTF-8 text and bytes, not copied: they must stay as they are until the
    // statement is stepped and reset.
    Statement& bindText(int index, QByteArrayView utf8);
    Statement& bindBlob(int index, QByteArrayView bytes);
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step();
    // Runs a statement that returns no rows, then makes it ready again.
    bool run();
    void reset();

    bool isInteger(int column) const;
    bool isText(int column) const;
    bool isNull(int column) const;
    bool isBlob(int column) const;
    qint64 integer(int column) const;
    QString text(int column) const;
    // The text's UTF-8 bytes as stored; valid until the next step or reset.
    QByteArrayView textBytes(int column) const;
    // Valid until the next step or reset.
    QByteArrayView bytes(int column) const;

private:
    sqlite3_stmt* m_stmt = nullptr;
};

} // namespace Sql
