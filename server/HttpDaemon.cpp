#include "HttpDaemon.h"

#include "ConnectionWatch.h"
#include "MhdServer.h"
#include "ServerLimits.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>

namespace
{

// Connections taken from the listen queue at a time, so that those already open
// are served in between. At the limit each one taken cuts the connection that
// has owed a head longest, so idle connections cannot keep everyone else
// waiting; libmicrohttpd holds that many more while it lets the cut ones go.
constexpr unsigned acceptBatch = 64;
constexpr unsigned heldAtMost = ServerLimits::connections + acceptBatch;

// Room for every connection the server may hold, if the soft limit is lower.
void allowEnoughFiles()
{
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0)
        return;
    const rlim_t wanted = heldAtMost + 64;
    if (files.rlim_cur >= wanted)
        return;
    files.rlim_cur = std::min(wanted, files.rlim_max);
    setrlimit(RLIMIT_NOFILE, &files);
}

bool canTake(const ConnectionWatch& watch)
{
    return watch.count() < heldAtMost &&
           (watch.live() < ServerLimits::connections || watch.canMakeRoom());
}

void acceptSome(MHD_Daemon* daemon, int listenFd, ConnectionWatch& watch)
{
    for (unsigned taken = 0; taken < acceptBatch && canTake(watch); ++taken) {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        const int fd = accept4(listenFd, reinterpret_cast<sockaddr*>(&address), &length,
                               SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        if (watch.live() >= ServerLimits::connections)
            watch.makeRoom();
        // Closes the socket itself if it cannot take it.
        MHD_add_connection(daemon, fd, reinterpret_cast<sockaddr*>(&address), length);
    }
}

int earliest(int a, int b)
{
    if (a < 0)
        return b;
    if (b < 0)
        return a;
    return std::min(a, b);
}

} // namespace

bool HttpDaemon::serve(int listenFd, const Answer& answer, Times times, int stopFd,
                       std::string* error)
{
    allowEnoughFiles();
    MhdServer server(answer, times, stopFd);
    // The connections are accepted here, not by libmicrohttpd: it takes at most
    // ten per round however many wait, so under a flood of connections the listen
    // queue grew and everyone else waited behind it.
    MHD_Daemon* daemon = server.startDaemon(heldAtMost);
    if (!daemon) {
        *error = "the HTTP server did not start";
        return false;
    }
    const MHD_DaemonInfo* epoll = MHD_get_daemon_info(daemon, MHD_DAEMON_INFO_EPOLL_FD);
    ConnectionWatch& watch = server.watch();
    pollfd watched[4] = {{epoll->epoll_fd, POLLIN, 0},
                         {watch.hangupFd(), POLLIN, 0},
                         {listenFd, POLLIN, 0},
                         {stopFd, POLLIN, 0}};
    for (;;) {
        MHD_UNSIGNED_LONG_LONG mhdWait = 0;
        const int mhdTimeout = MHD_get_timeout(daemon, &mhdWait) == MHD_YES
                                   ? int(std::min<MHD_UNSIGNED_LONG_LONG>(mhdWait, 60000))
                                   : -1;
        const int timeout = earliest(mhdTimeout, watch.cutLate());
        // When none can be taken new connections wait in the listen queue.
        watched[2].events = canTake(watch) ? POLLIN : 0;
        if (poll(watched, 4, timeout) < 0 && errno != EINTR)
            break;
        if (watched[3].revents)
            break;
        if (watched[2].revents)
            acceptSome(daemon, listenFd, watch);
        // Whatever a client sent before it closed is read and answered first.
        MHD_run(daemon);
        if (watched[1].revents)
            watch.collectHangups();
    }
    MHD_stop_daemon(daemon);
    return true;
}
