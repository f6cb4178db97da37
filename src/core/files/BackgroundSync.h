#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

// Brings what was written to a file to the disk on a thread of its own, so
// that the writer never waits for the disk: each dirty() is covered by a
// later fdatasync, and writes that come while one runs share the next. The
// file descriptor stays the caller's; it must stay open until finish().
class BackgroundSync
{
public:
    explicit BackgroundSync(int fd);
    ~BackgroundSync();
    BackgroundSync(const BackgroundSync&) = delete;
    BackgroundSync& operator=(const BackgroundSync&) = delete;

    // Something was written: a sync is due. Never waits for the disk.
    void dirty();
    // The first failure since the last call (the system's error number), or 0.
    int takeError();
    // Waits until everything written before is on the disk; the first
    // failure not yet taken, or 0.
    int finish();

private:
    void run();

    const int m_fd;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    bool m_dirty = false;
    bool m_syncing = false;
    bool m_stop = false;
    int m_error = 0;
    std::thread m_thread;
};
