#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Brings what was written to a file to the disk on a thread of its own, so
// that the writer never waits for the disk: each dirty() is covered by a
// later fdatasync, at most one an interval, and writes that come meanwhile
// share it (a sync costs the disk's time and a core's, whatever it carries).
// The file descriptor stays the caller's; it must stay open until finish().
class BackgroundSync
{
public:
    explicit BackgroundSync(int fd,
                            std::chrono::milliseconds interval = std::chrono::milliseconds(100));
    ~BackgroundSync();
    BackgroundSync(const BackgroundSync&) = delete;
    BackgroundSync& operator=(const BackgroundSync&) = delete;

    // Something was written: a sync is due. Never waits for the disk.
    void dirty();
    // The first failure since the last call (the system's error number), or 0.
    int takeError();
    // Waits until everything written before is on the disk, now; the first
    // failure not yet taken, or 0.
    int finish();

private:
    void run();

    const int m_fd;
    const std::chrono::milliseconds m_interval;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    bool m_dirty = false;
    bool m_syncing = false;
    bool m_stop = false;
    bool m_hurry = false;
    int m_error = 0;
    std::thread m_thread;
};
