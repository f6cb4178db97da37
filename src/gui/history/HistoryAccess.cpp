/*
 * Opens the history file on first use for the jobs, and runs the jobs on a single pool thread.
 */
#include "gui/history/HistoryAccess.h"

#include "core/history/HistoryFile.h"

#include <QFileInfo>

bool HistoryAccess::Session::ensureOpen(QString* error)
{
    if (database.isOpen())
        return true;
    const HistoryFile::Opened opened = HistoryFile::open(database, true, path);
    // Only a new report replaces the old one, so a report no reader has taken yet is kept.
    if (!opened.setAside.isEmpty())
        setAside = opened.setAside;
    *error = opened.error;
    return opened.ok;
}

bool HistoryAccess::Session::fileExists() const
{
    return QFileInfo::exists(path);
}

HistoryAccess::HistoryAccess(QString path) : m_session(std::make_unique<Session>())
{
    m_session->path = std::move(path);
    // One thread, kept: the connection stays with it and the jobs keep their order.
    m_pool.setMaxThreadCount(1);
    // A negative expiry keeps the thread alive between jobs.
    m_pool.setExpiryTimeout(-1);
}

HistoryAccess::~HistoryAccess()
{
    // Queued jobs are dropped first, then the running one is awaited while the session still
    // exists.
    m_pool.clear();
    m_pool.waitForDone();
}
