#pragma once

#include <QtGlobal>

#include <atomic>

// The rows a merge has made so far, for another thread to work on while the
// merge goes on: the merge publishes its picks every few thousand rows and
// closes the feed at its end (or when it stops short); the other thread waits
// for rows beyond those it has. The picks never move meanwhile: the merge
// keeps room for every phrase from the start.
class RowFeed
{
public:
    // The merge's side.
    void publish(const quint32* picks, qsizetype made)
    {
        m_picks.store(picks, std::memory_order_relaxed);
        m_state.store(made, std::memory_order_release);
        m_state.notify_one();
    }
    void close()
    {
        m_state.fetch_or(closedBit, std::memory_order_release);
        m_state.notify_one();
    }

    // The other side: waits until more than `seen` rows stand or the feed is
    // closed; gives how many stand, `closed` whether more may come.
    qsizetype waitBeyond(qsizetype seen, const quint32** picks, bool* closed) const
    {
        for (;;) {
            const qint64 state = m_state.load(std::memory_order_acquire);
            const qsizetype made = qsizetype(state & ~closedBit);
            if (made > seen || (state & closedBit) != 0) {
                *picks = m_picks.load(std::memory_order_relaxed);
                *closed = (state & closedBit) != 0;
                return made;
            }
            m_state.wait(state, std::memory_order_acquire);
        }
    }

private:
    static constexpr qint64 closedBit = qint64(1) << 62;
    std::atomic<const quint32*> m_picks{nullptr};
    std::atomic<qint64> m_state{0};
};
