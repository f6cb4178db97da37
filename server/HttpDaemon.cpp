#include "HttpDaemon.h"

#include "ServerLimits.h"

#include <microhttpd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <string_view>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unordered_set>

namespace
{

using Clock = std::chrono::steady_clock;

// What the server knows of one open connection.
struct Connection {
    int fd = -1;
    // Since when it has owed a whole request head.
    Clock::time_point headSince;
    bool headDone = false;
    bool cut = false;
    // The request line's address exactly as sent.
    std::string target;
};

// libmicrohttpd closes a connection that stays silent; one that trickles its head
// a byte at a time would stay forever. This closes it once its head is late.
class Server
{
public:
    Server(const HttpDaemon::Answer& answer, HttpDaemon::Times times)
        : m_answer(answer), m_headLimit(std::chrono::seconds(times.headSeconds))
    {
    }

    static void notify(void* self, MHD_Connection* connection, void** context,
                       MHD_ConnectionNotificationCode code)
    {
        auto* server = static_cast<Server*>(self);
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            auto* tracked = new Connection;
            const MHD_ConnectionInfo* info =
                MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
            tracked->fd = info ? info->connect_fd : -1;
            tracked->headSince = Clock::now();
            server->m_open.insert(tracked);
            *context = tracked;
        } else {
            auto* tracked = static_cast<Connection*>(*context);
            server->m_open.erase(tracked);
            delete tracked;
            *context = nullptr;
        }
    }

    static void* uriSeen(void*, const char* uri, MHD_Connection* connection)
    {
        if (Connection* tracked = trackedOf(connection))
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
        if (Connection* tracked = trackedOf(connection))
            tracked->headDone = true;
        if (!hasBody(connection))
            return MHD_YES;
        return static_cast<Server*>(self)->reply(connection, url, method, version);
    }

    static void completed(void*, MHD_Connection* connection, void**, MHD_RequestTerminationCode)
    {
        if (Connection* tracked = trackedOf(connection)) {
            tracked->headDone = false;
            tracked->headSince = Clock::now();
            tracked->target.clear();
        }
    }

    // Cuts the connections whose head is late; returns how long until the next
    // one will be, in milliseconds, or -1 if none owes a head.
    int cutLateHeads()
    {
        const Clock::time_point now = Clock::now();
        Clock::duration next = Clock::duration::max();
        for (Connection* tracked : m_open) {
            if (tracked->headDone || tracked->cut)
                continue;
            const Clock::duration left = tracked->headSince + m_headLimit - now;
            if (left <= Clock::duration::zero()) {
                // The poller sees the end of the stream and closes the connection.
                shutdown(tracked->fd, SHUT_RDWR);
                tracked->cut = true;
            } else {
                next = std::min(next, left);
            }
        }
        if (next == Clock::duration::max())
            return -1;
        return int(std::chrono::ceil<std::chrono::milliseconds>(next).count());
    }

private:
    static Connection* trackedOf(MHD_Connection* connection)
    {
        const MHD_ConnectionInfo* info =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        return info ? static_cast<Connection*>(info->socket_context) : nullptr;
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

    MHD_Result reply(MHD_Connection* connection, const char* url, const char* method,
                     const char* version)
    {
        HttpRequest request;
        const Connection* tracked = trackedOf(connection);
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
    const Clock::duration m_headLimit;
    std::unordered_set<Connection*> m_open;
};

// Room for every connection the server may hold, if the soft limit is lower.
void allowEnoughFiles()
{
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0)
        return;
    const rlim_t wanted = ServerLimits::connections + 64;
    if (files.rlim_cur >= wanted)
        return;
    files.rlim_cur = std::min(wanted, files.rlim_max);
    setrlimit(RLIMIT_NOFILE, &files);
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
    Server server(answer, times);
    MHD_Daemon* daemon = MHD_start_daemon(
        MHD_USE_EPOLL, 0, nullptr, nullptr, &Server::access, &server, MHD_OPTION_LISTEN_SOCKET,
        listenFd, MHD_OPTION_CONNECTION_LIMIT, ServerLimits::connections,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, ServerLimits::connectionMemory,
        MHD_OPTION_CONNECTION_TIMEOUT, times.idleSeconds, MHD_OPTION_NOTIFY_CONNECTION,
        &Server::notify, &server, MHD_OPTION_URI_LOG_CALLBACK, &Server::uriSeen, &server,
        MHD_OPTION_NOTIFY_COMPLETED, &Server::completed, &server, MHD_OPTION_END);
    if (!daemon) {
        *error = "the HTTP server did not start";
        return false;
    }
    const MHD_DaemonInfo* epoll = MHD_get_daemon_info(daemon, MHD_DAEMON_INFO_EPOLL_FD);
    pollfd watched[2] = {{epoll->epoll_fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
    for (;;) {
        MHD_UNSIGNED_LONG_LONG mhdWait = 0;
        const int mhdTimeout = MHD_get_timeout(daemon, &mhdWait) == MHD_YES
                                   ? int(std::min<MHD_UNSIGNED_LONG_LONG>(mhdWait, 60000))
                                   : -1;
        const int timeout = earliest(mhdTimeout, server.cutLateHeads());
        if (poll(watched, 2, timeout) < 0 && errno != EINTR)
            break;
        if (watched[1].revents)
            break;
        MHD_run(daemon);
    }
    MHD_stop_daemon(daemon);
    return true;
}
