#include "ConnectionWatch.h"

#include <algorithm>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

// A client that has closed its side may still have left a whole request behind
// it; this is time enough for the poller to read and answer it first.
constexpr std::chrono::milliseconds hangupGrace(250);

} // namespace

ConnectionWatch::ConnectionWatch(Clock::duration headLimit)
    : m_headLimit(headLimit), m_hangups(epoll_create1(EPOLL_CLOEXEC))
{
}

ConnectionWatch::~ConnectionWatch()
{
    for (Connection* connection : m_open)
        delete connection;
    if (m_hangups >= 0)
        ::close(m_hangups);
}

ConnectionWatch::Connection* ConnectionWatch::opened(int fd)
{
    auto* connection = new Connection;
    connection->fd = fd;
    connection->headSince = Clock::now();
    m_open.insert(connection);
    wait(connection);
    // Edge-triggered, and only for the client's close or a reset.
    epoll_event event{};
    event.events = EPOLLRDHUP | EPOLLET;
    event.data.ptr = connection;
    epoll_ctl(m_hangups, EPOLL_CTL_ADD, fd, &event);
    return connection;
}

void ConnectionWatch::closed(Connection* connection)
{
    // Fails harmlessly when the descriptor is already closed, which removes it.
    epoll_ctl(m_hangups, EPOLL_CTL_DEL, connection->fd, nullptr);
    stopWaiting(connection);
    if (connection->cut)
        --m_cut;
    m_open.erase(connection);
    delete connection;
}

void ConnectionWatch::headDone(Connection* connection)
{
    connection->headDone = true;
    stopWaiting(connection);
}

void ConnectionWatch::requestDone(Connection* connection)
{
    connection->headDone = false;
    connection->headSince = Clock::now();
    connection->target.clear();
    stopWaiting(connection);
    if (!connection->cut)
        wait(connection);
}

// headSince only grows, so the list stays in its order by appending.
void ConnectionWatch::wait(Connection* connection)
{
    connection->waitingAt = m_waiting.insert(m_waiting.end(), connection);
    connection->waiting = true;
}

void ConnectionWatch::stopWaiting(Connection* connection)
{
    if (!connection->waiting)
        return;
    m_waiting.erase(connection->waitingAt);
    connection->waiting = false;
}

// The poller then sees the end of its stream and lets it go.
void ConnectionWatch::cut(Connection* connection)
{
    stopWaiting(connection);
    shutdown(connection->fd, SHUT_RDWR);
    connection->cut = true;
    ++m_cut;
}

void ConnectionWatch::makeRoom()
{
    if (!m_waiting.empty())
        cut(m_waiting.front());
}

void ConnectionWatch::collectHangups()
{
    epoll_event events[64];
    int count = 0;
    const Clock::time_point now = Clock::now();
    do {
        count = epoll_wait(m_hangups, events, 64, 0);
        for (int i = 0; i < count; ++i) {
            auto* connection = static_cast<Connection*>(events[i].data.ptr);
            connection->hungUp = std::min(connection->hungUp, now);
        }
    } while (count == 64);
}

ConnectionWatch::Clock::time_point ConnectionWatch::due(const Connection& connection) const
{
    const Clock::time_point late = connection.headSince + m_headLimit;
    if (connection.hungUp == Clock::time_point::max())
        return late;
    return std::min(late, std::max(connection.hungUp, connection.headSince) + hangupGrace);
}

int ConnectionWatch::cutLate()
{
    const Clock::time_point now = Clock::now();
    Clock::duration next = Clock::duration::max();
    // Only those waiting can be due.
    for (auto at = m_waiting.begin(); at != m_waiting.end();) {
        Connection* connection = *at++;
        const Clock::duration left = due(*connection) - now;
        if (left <= Clock::duration::zero()) {
            cut(connection);
        } else {
            next = std::min(next, left);
        }
    }
    if (next == Clock::duration::max())
        return -1;
    return int(std::chrono::ceil<std::chrono::milliseconds>(next).count());
}
