#pragma once

#include "core/history/Sqlite.h"

#include <QString>

// The file that keeps every finished research as a run. Opening makes a new
// file or checks an existing one and brings its layout up to this program's;
// a file the program cannot trust is refused with the reason, never written.
class HistoryDatabase
{
public:
    // The layout this program writes; PRAGMA user_version holds a file's.
    static constexpr int layoutVersion = 3;

    enum class Refusal {
        None,
        // Not an SQLite database at all.
        NotADatabase,
        // Written by a later version of the program, with a layout it knows.
        Newer,
        // Its own check finds it damaged.
        Damaged,
        // The file or its folder may not be written.
        ReadOnly,
        // Anything else the system or SQLite refused.
        Failed,
    };

    struct Opening {
        Refusal refusal = Refusal::Failed;
        // Unless opened: names the file and says why, ready to show.
        QString reason;
        bool ok() const { return refusal == Refusal::None; }
    };

    Opening open(const QString& path);
    void close() { m_db.close(); }
    bool isOpen() const { return m_db.isOpen(); }
    const QString& path() const { return m_path; }
    Sql::Connection& connection() { return m_db; }
    const Sql::Connection& connection() const { return m_db; }
    // Another connection to the open file, for reading only, set up as the
    // first one is (for a second thread: one connection serves one at a time).
    bool openReader(Sql::Connection& reader) const;

    // Moves a damaged or foreign file aside ("NAME.unreadable-<time>", with
    // its journal files) so a new one can start there. Gives the new name, or
    // an empty one when it could only be removed.
    static QString setAside(const QString& path);

private:
    Opening refuse(Refusal refusal, const QString& why);
    bool migrate(int from, QString* why);

    Sql::Connection m_db;
    QString m_path;
};
