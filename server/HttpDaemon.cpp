#include "HttpDaemon.h"

#include "ConnectionWatch.h"
#include "ServerLimits.h"

#include <microhttpd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <string_view>
#include <sys/resource.h>
#include <sys/socket.h>

namespace
{

// The glue between libmicrohttpd's callbacks, the watch and the answering.
class Server
{
public:
    Server(const HttpDaemon::Answer& answer, HttpDaemon::Times times, int stopFd)
        : m_answer(answer), m_watch(std::chrono::seconds(times.headSeconds)), m_stopFd(stopFd)
    {
    }

    ConnectionWatch& watch() { return m_watch; }

    static void notify(void* self, MHD_Connection* connection, void** context,
                       MHD_ConnectionNotificationCode code)
    {
        ConnectionWatch& watch = static_cast<Server*>(self)->m_watch;
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            const MHD_ConnectionInfo* info =
                MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
            *context = watch.opened(info ? info->connect_fd : -1);
        } else if (*context) {
            watch.closed(static_cast<ConnectionWatch::Connection*>(*context));
            *context = nullptr;
        }
    }

    static void* uriSeen(void*, const char* uri, MHD_Connection* connection)
    {
        if (ConnectionWatch::Connection* tracked = trackedOf(connection))
            tracked->target = uri;
        return nullptr;
    }

    // libmicrohttpd calls this once the head is in, then once per piece of body,
    // then once more with nothing. An answer queued at the first call closes the
    // connection after it, so that is kept for requests with a body, which is
    // then never read; the others are answered at the last call and stay open.
    static MHD_Result access(void* self, MHD_Connection* connection, const char* url,
                             const char* method, const char* version, const char*,
                             size_t* uploadSize, void** requestContext)
    {
        static int seen;
        if (*requestContext) {
            if (*uploadSize) {
                *uploadSize = 0;
                return MHD_YES;
            }
            return static_cast<Server*>(self)->reply(connection, url, method, version);
        }
        *requestContext = &seen;
        if (ConnectionWatch::Connection* tracked = trackedOf(connection))
            static_cast<Server*>(self)->m_watch.headDone(tracked);
        if (!hasBody(connection))
            return MHD_YES;
        return static_cast<Server*>(self)->reply(connection, url, method, version);
    }

    static void completed(void* self, MHD_Connection* connection, void**,
                          MHD_RequestTerminationCode)
    {
        if (ConnectionWatch::Connection* tracked = trackedOf(connection))
            static_cast<Server*>(self)->m_watch.requestDone(tracked);
    }

private:
    static ConnectionWatch::Connection* trackedOf(MHD_Connection* connection)
    {
        const MHD_ConnectionInfo* info =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        return info ? static_cast<ConnectionWatch::Connection*>(info->socket_context) : nullptr;
    }

    static MHD_Result header(void* request, MHD_ValueKind, const char* name, const char* value)
    {
        static_cast<HttpRequest*>(request)->headers.emplace_back(name, value ? value : "");
        return MHD_YES;
    }

    static bool hasBody(MHD_Connection* connection)
    {
        const char* length = MHD_lookup_connection_value(connection, MHD_HEADER_KIND,
                                                         MHD_HTTP_HEADER_CONTENT_LENGTH);
        return (length &&
                std::string_view(length).find_first_not_of("0 \t") != std::string_view::npos) ||
               MHD_lookup_connection_value(connection, MHD_HEADER_KIND,
                                           MHD_HTTP_HEADER_TRANSFER_ENCODING);
    }

    // One round of libmicrohttpd answers every request that is ready, which with
    // many pipelining clients can take long; a stop asked meanwhile closes the
    // rest unanswered, so it does not wait for the round to end.
    bool stopAsked() const
    {
        pollfd stop{m_stopFd, POLLIN, 0};
        return poll(&stop, 1, 0) > 0;
    }

    MHD_Result reply(MHD_Connection* connection, const char* url, const char* method,
                     const char* version)
    {
        if (stopAsked())
            return MHD_NO;
        HttpRequest request;
        const ConnectionWatch::Connection* tracked = trackedOf(connection);
        request.method = method;
        request.target = tracked && !tracked->target.empty() ? tracked->target : url;
        request.version = version;
        MHD_get_connection_values(connection, MHD_HEADER_KIND, &Server::header, &request);
        const MHD_ConnectionInfo* size =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_REQUEST_HEADER_SIZE);
        request.headBytes = size ? size->header_size : 0;
        const HttpResponse answer = m_answer(request);
        MHD_Response* response = MHD_create_response_from_buffer(
            answer.body.size(), const_cast<char*>(answer.body.data()), MHD_RESPMEM_MUST_COPY);
        if (!response)
            return MHD_NO;
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, answer.contentType.c_str());
        for (const auto& [name, value] : answer.headers)
            MHD_add_response_header(response, name.c_str(), value.c_str());
        const MHD_Result queued =
            MHD_queue_response(connection, static_cast<unsigned>(answer.status), response);
        MHD_destroy_response(response);
        return queued;
    }

    const HttpDaemon::Answer& m_answer;
    ConnectionWatch m_watch;
    const int m_stopFd;
};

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
    Server server(answer, times, stopFd);
    // The connections are accepted here, not by libmicrohttpd: it takes at most
    // ten per round however many wait, so under a flood of connections the listen
    // queue grew and everyone else waited behind it.
    MHD_Daemon* daemon = MHD_start_daemon(
        MHD_USE_EPOLL | MHD_USE_NO_LISTEN_SOCKET, 0, nullptr, nullptr, &Server::access, &server,
        MHD_OPTION_CONNECTION_LIMIT, heldAtMost, MHD_OPTION_CONNECTION_MEMORY_LIMIT,
        ServerLimits::connectionMemory, MHD_OPTION_CONNECTION_TIMEOUT, times.idleSeconds,
        MHD_OPTION_NOTIFY_CONNECTION, &Server::notify, &server, MHD_OPTION_URI_LOG_CALLBACK,
        &Server::uriSeen, &server, MHD_OPTION_NOTIFY_COMPLETED, &Server::completed, &server,
        MHD_OPTION_END);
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
