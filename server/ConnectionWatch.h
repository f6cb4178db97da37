#pragma once

#include <chrono>
#include <list>
#include <string>
#include <unordered_set>

// The deadlines libmicrohttpd does not keep itself. It closes a connection that
// stays silent, but not one that trickles its head a byte at a time, and in its
// epoll mode it can miss a client's close that arrives with the last bytes of an
// unfinished head, keeping the connection until it times out. This watch closes
// a connection whose head is late, or whose client has gone before sending one,
// and when every place is taken, the one that has owed a head longest.
class ConnectionWatch
{
public:
    using Clock = std::chrono::steady_clock;

    struct Connection {
        int fd = -1;
        // Since when it has owed a whole request head.
        Clock::time_point headSince;
        bool headDone = false;
        // When the client was seen to close its side, if it has.
        Clock::time_point hungUp = Clock::time_point::max();
        bool cut = false;
        // The request line's address exactly as sent.
        std::string target;
        // Its place among those owing a head, while it owes one and is not cut.
        std::list<Connection*>::iterator waitingAt;
        bool waiting = false;
    };

    explicit ConnectionWatch(Clock::duration headLimit);
    ~ConnectionWatch();
    ConnectionWatch(const ConnectionWatch&) = delete;
    ConnectionWatch& operator=(const ConnectionWatch&) = delete;

    Connection* opened(int fd);
    // Every connection still open, and those of them not cut.
    std::size_t count() const { return m_open.size(); }
    std::size_t live() const { return m_open.size() - m_cut; }
    void closed(Connection* connection);
    void headDone(Connection* connection);
    void requestDone(Connection* connection);

    // Readable when a client has closed its side; collectHangups() then reads it.
    int hangupFd() const { return m_hangups; }
    void collectHangups();

    // Closes the connections that are due (the poller then sees the end of their
    // stream and lets them go); returns milliseconds until the next is, or -1.
    int cutLate();

    // Whether a connection owes a head and is not cut yet, and cutting the one
    // that has owed it longest, to make room for a new one.
    bool canMakeRoom() const { return !m_waiting.empty(); }
    void makeRoom();

private:
    Clock::time_point due(const Connection& connection) const;
    void wait(Connection* connection);
    void stopWaiting(Connection* connection);
    void cut(Connection* connection);

    const Clock::duration m_headLimit;
    int m_hangups = -1;
    std::unordered_set<Connection*> m_open;
    std::size_t m_cut = 0;
    // Those owing a head and not cut, longest owing first.
    std::list<Connection*> m_waiting;
};
