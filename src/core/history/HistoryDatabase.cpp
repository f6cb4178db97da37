#include "core/history/HistoryDatabase.h"

#include "core/files/LocalFile.h"
#include "core/history/HistoryLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace
{

// Long enough for another window's store to finish, short enough that a
// stuck one shows as an error rather than a hang.
constexpr int busyTimeoutMs = 10000;

// Reading maps the file's pages instead of copying each into SQLite's cache:
// a run of a million phrases is read about a third faster. SQLite never
// writes through the map, and a file longer than this is read as before.
constexpr const char* mapForReading = "PRAGMA mmap_size=1073741824;";

bool writable(const QString& path)
{
    const QFileInfo file(path);
    if (file.exists() && !file.isWritable())
        return false;
    const QFileInfo folder(file.absolutePath());
    return folder.isWritable();
}

} // namespace

HistoryDatabase::Opening HistoryDatabase::refuse(Refusal refusal, const QString& why)
{
    m_db.close();
    return {refusal, u"The history file \"%1\" cannot be used: %2."_s.arg(
                         QDir::toNativeSeparators(m_path), why)};
}

bool HistoryDatabase::openReader(Sql::Connection& reader) const
{
    if (!isOpen() || !reader.openForReading(m_path)) {
        reader.close();
        return false;
    }
    sqlite3_busy_timeout(reader.handle(), busyTimeoutMs);
    if (!reader.exec(mapForReading)) {
        reader.close();
        return false;
    }
    return true;
}

HistoryDatabase::Opening HistoryDatabase::open(const QString& path)
{
    m_path = path;
    // What a failed step means depends on SQLite's code and on the file.
    const auto failed = [this](const QString& what) {
        const int code = m_db.errorCode() & 0xff;
        const QString why = what + u" ("_s + m_db.errorText() + u')';
        if (code == SQLITE_NOTADB)
            return refuse(Refusal::NotADatabase, u"it is not a history file"_s);
        if (code == SQLITE_CORRUPT)
            return refuse(Refusal::Damaged, u"it is damaged ("_s + m_db.errorText() + u')');
        if ((code == SQLITE_READONLY || code == SQLITE_CANTOPEN || code == SQLITE_PERM) &&
            !writable(m_path))
            return refuse(Refusal::ReadOnly, u"it or its folder may not be written"_s);
        return refuse(Refusal::Failed, why);
    };

    if (!m_db.open(path))
        return failed(u"it could not be opened"_s);
    sqlite3_busy_timeout(m_db.handle(), busyTimeoutMs);

    int version = 0;
    {
        Sql::Statement read(m_db, "PRAGMA user_version");
        if (!read.ok() || read.step() != SQLITE_ROW || !read.isInteger(0))
            return failed(u"its version could not be read"_s);
        const qint64 value = read.integer(0);
        if (value > layoutVersion)
            return refuse(Refusal::Newer, u"it was written by a newer version of the program"_s);
        if (value < 0)
            return refuse(Refusal::Damaged, u"its version number is impossible"_s);
        version = int(value);
    }
    if (version == 0) {
        // A database of some other program: its tables are not ours to add to.
        Sql::Statement tables(m_db, "SELECT count(*) FROM sqlite_schema");
        if (!tables.ok() || tables.step() != SQLITE_ROW)
            return failed(u"its contents could not be read"_s);
        if (tables.integer(0) != 0)
            return refuse(Refusal::NotADatabase, u"it is a database of another kind"_s);
    }
    {
        Sql::Statement check(m_db, "PRAGMA quick_check(1)");
        if (!check.ok())
            return failed(u"it could not be checked"_s);
        const int rc = check.step();
        if (rc != SQLITE_ROW)
            return failed(u"it could not be checked"_s);
        const QString verdict = check.text(0);
        if (verdict != u"ok"_s)
            return refuse(Refusal::Damaged, u"it is damaged ("_s + verdict + u')');
    }
    if (m_db.readOnly())
        return refuse(Refusal::ReadOnly, u"it or its folder may not be written"_s);
    {
        Sql::Statement wal(m_db, "PRAGMA journal_mode=WAL");
        if (!wal.ok() || wal.step() != SQLITE_ROW)
            return failed(u"its journal could not be set up"_s);
        if (wal.text(0) != u"wal"_s) {
            if (!writable(m_path))
                return refuse(Refusal::ReadOnly, u"it or its folder may not be written"_s);
            return refuse(Refusal::Failed, u"its journal could not be set up"_s);
        }
    }
    // In WAL mode NORMAL loses at most the last stores on a power cut, never
    // the file; a killed program loses nothing that was committed.
    if (!m_db.exec(
            "PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON; PRAGMA cache_size=-32768;") ||
        !m_db.exec(mapForReading))
        return failed(u"it could not be set up"_s);

    QString why;
    if (!migrate(version, &why))
        return failed(why);
    return {Refusal::None, {}};
}

bool HistoryDatabase::migrate(int from, QString* why)
{
    const HistoryLayout::Step* steps = HistoryLayout::steps();
    for (int version = from; version < layoutVersion; ++version) {
        // Each step and its new version number land together or not at all.
        const QByteArray setVersion = "PRAGMA user_version=" + QByteArray::number(version + 1);
        if (!m_db.exec("BEGIN IMMEDIATE")) {
            *why = u"it could not be updated"_s;
            return false;
        }
        if (!steps[version](m_db) || !m_db.exec(setVersion.constData()) || !m_db.exec("COMMIT")) {
            *why = u"it could not be updated to version %1"_s.arg(version + 1);
            m_db.exec("ROLLBACK");
            return false;
        }
    }
    return true;
}

QString HistoryDatabase::setAside(const QString& path)
{
    // The journal belongs to the file it journals: it moves along, and the
    // shared-memory index is rebuilt from it by whoever opens the copy.
    const QString aside = LocalFile::setAside(path);
    const QByteArray wal = QFile::encodeName(path + u"-wal"_s);
    if (!aside.isEmpty())
        std::rename(wal.constData(), QFile::encodeName(aside + u"-wal"_s).constData());
    else
        QFile::remove(path + u"-wal"_s);
    QFile::remove(path + u"-shm"_s);
    return aside;
}
