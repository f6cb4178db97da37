#pragma once

#include "core/history/HistoryDatabase.h"
#include "core/history/HistoryStore.h"

#include <QFuture>
#include <QString>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <functional>
#include <memory>

// The history file as the window reads and changes it: one connection, used
// by one thread away from the window's, so a large file never stops the
// window; jobs run one after another in the order given.
class HistoryAccess
{
public:
    // What the jobs work on; only ever touched from the access's thread.
    struct Session {
        QString path;
        HistoryDatabase database;
        HistoryStore store{database};
        // Said once when a bad file was set aside at opening.
        QString setAside;

        // Opens the file at the first use (and again after a failed opening);
        // a file that is no history file or is damaged is set aside.
        bool ensureOpen(QString* error);
        // Whether there is a file at all: a missing one is no failure.
        bool fileExists() const;
    };

    explicit HistoryAccess(QString path);
    // Waits for the job running; those not begun are dropped.
    ~HistoryAccess();
    HistoryAccess(const HistoryAccess&) = delete;
    HistoryAccess& operator=(const HistoryAccess&) = delete;

    const QString& path() const { return m_session->path; }

    template <typename T> QFuture<T> run(std::function<T(Session&)> job)
    {
        Session* session = m_session.get();
        return QtConcurrent::run(&m_pool, [session, job] { return job(*session); });
    }

private:
    std::unique_ptr<Session> m_session;
    QThreadPool m_pool;
};
