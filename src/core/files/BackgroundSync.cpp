#include "core/files/BackgroundSync.h"

#include <cerrno>
#include <unistd.h>

BackgroundSync::BackgroundSync(int fd, std::chrono::milliseconds interval)
    : m_fd(fd), m_interval(interval), m_thread([this] { run(); })
{
}

BackgroundSync::~BackgroundSync()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void BackgroundSync::dirty()
{
    {
        std::lock_guard lock(m_mutex);
        m_dirty = true;
    }
    m_wake.notify_one();
}

int BackgroundSync::takeError()
{
    std::lock_guard lock(m_mutex);
    const int error = m_error;
    m_error = 0;
    return error;
}

int BackgroundSync::finish()
{
    std::unique_lock lock(m_mutex);
    m_hurry = true;
    m_wake.notify_one();
    m_idle.wait(lock, [this] { return !m_dirty && !m_syncing; });
    m_hurry = false;
    const int error = m_error;
    m_error = 0;
    return error;
}

void BackgroundSync::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_dirty || m_stop; });
        // What is dirty at stop is still synced: the owner's last lines count.
        if (!m_dirty)
            return;
        m_dirty = false;
        m_syncing = true;
        lock.unlock();
        const int error = ::fdatasync(m_fd) == 0 ? 0 : errno;
        lock.lock();
        m_syncing = false;
        if (error != 0 && m_error == 0)
            m_error = error;
        if (!m_dirty)
            m_idle.notify_all();
        // The next sync comes an interval later at the soonest, unless the
        // owner waits for it or goes.
        m_wake.wait_for(lock, m_interval, [this] { return m_stop || m_hurry; });
    }
}
