/*
 * Binds libmicrohttpd to the server's answer function and to its ConnectionWatch. The daemon runs
 * in epoll mode with no listening socket of its own, so connections reach it from outside, and its
 * callbacks tell the watch when a connection opens and closes, when its head is in and when a
 * request ends. The watch's record is stored as the connection's socket context, which trackedOf
 * reads back in the other callbacks. reply builds an HttpRequest from the connection, calls the
 * answer and queues a copy of it.
 */
#include "MhdServer.h"

#include "ServerLimits.h"

#include <chrono>
#include <poll.h>
#include <string_view>

MhdServer::MhdServer(const HttpDaemon::Answer& answer, HttpDaemon::Times times, int stopFd)
    : m_answer(answer), m_watch(std::chrono::seconds(times.headSeconds)), m_stopFd(stopFd),
      m_idleSeconds(times.idleSeconds)
{
}

MHD_Daemon* MhdServer::startDaemon(unsigned connectionLimit)
{
    // The connection timeout given to libmicrohttpd is the idle limit; the head limit is kept by
    // the watch instead.
    return MHD_start_daemon(
        MHD_USE_EPOLL | MHD_USE_NO_LISTEN_SOCKET, 0, nullptr, nullptr, &MhdServer::access, this,
        MHD_OPTION_CONNECTION_LIMIT, connectionLimit, MHD_OPTION_CONNECTION_MEMORY_LIMIT,
        ServerLimits::connectionMemory, MHD_OPTION_CONNECTION_TIMEOUT, m_idleSeconds,
        MHD_OPTION_NOTIFY_CONNECTION, &MhdServer::notify, this, MHD_OPTION_URI_LOG_CALLBACK,
        &MhdServer::uriSeen, this, MHD_OPTION_NOTIFY_COMPLETED, &MhdServer::completed, this,
        MHD_OPTION_END);
}

void MhdServer::notify(void* self, MHD_Connection* connection, void** context,
                       MHD_ConnectionNotificationCode code)
{
    ConnectionWatch& watch = static_cast<MhdServer*>(self)->m_watch;
    // The record is made even when the descriptor cannot be had, then with fd -1.
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
        const MHD_ConnectionInfo* info =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
        *context = watch.opened(info ? info->connect_fd : -1);
    } else if (*context) {
        watch.closed(static_cast<ConnectionWatch::Connection*>(*context));
        *context = nullptr;
    }
}

// Runs before the request is parsed, so it sees the target as sent; returning null leaves the
// request context empty, which access relies on to know its first call.
void* MhdServer::uriSeen(void*, const char* uri, MHD_Connection* connection)
{
    if (ConnectionWatch::Connection* tracked = trackedOf(connection))
        tracked->target = uri;
    return nullptr;
}

// libmicrohttpd calls this once the head is in, then once per piece of body,
// then once more with nothing. An answer queued at the first call closes the
// connection after it, so that is kept for requests with a body, which is
// then never read; the others are answered at the last call and stay open.
MHD_Result MhdServer::access(void* self, MHD_Connection* connection, const char* url,
                             const char* method, const char* version, const char*,
                             size_t* uploadSize, void** requestContext)
{
    // Only its address matters, as a non-null mark that the head was already seen; its value is
    // never read.
    static int seen;
    if (*requestContext) {
        // Pieces of body are marked as taken without being looked at.
        if (*uploadSize) {
            *uploadSize = 0;
            return MHD_YES;
        }
        return static_cast<MhdServer*>(self)->reply(connection, url, method, version);
    }
    *requestContext = &seen;
    // The head is in, so its deadline no longer applies to this connection.
    if (ConnectionWatch::Connection* tracked = trackedOf(connection))
        static_cast<MhdServer*>(self)->m_watch.headDone(tracked);
    if (!hasBody(connection))
        return MHD_YES;
    return static_cast<MhdServer*>(self)->reply(connection, url, method, version);
}

// Readies the record for the next request on the same connection, restarting the head deadline.
void MhdServer::completed(void* self, MHD_Connection* connection, void**,
                          MHD_RequestTerminationCode)
{
    if (ConnectionWatch::Connection* tracked = trackedOf(connection))
        static_cast<MhdServer*>(self)->m_watch.requestDone(tracked);
}

ConnectionWatch::Connection* MhdServer::trackedOf(MHD_Connection* connection)
{
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info ? static_cast<ConnectionWatch::Connection*>(info->socket_context) : nullptr;
}

MHD_Result MhdServer::header(void* request, MHD_ValueKind, const char* name, const char* value)
{
    // A header without a value is kept with an empty one.
    static_cast<HttpRequest*>(request)->headers.emplace_back(name, value ? value : "");
    return MHD_YES;
}

bool MhdServer::hasBody(MHD_Connection* connection)
{
    const char* length =
        MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
    // A Content-Length of only zeros and blanks, such as "0" or " 00", means no body; any
    // Transfer-Encoding header means one.
    return (length &&
            std::string_view(length).find_first_not_of("0 \t") != std::string_view::npos) ||
           MHD_lookup_connection_value(connection, MHD_HEADER_KIND,
                                       MHD_HTTP_HEADER_TRANSFER_ENCODING);
}

// One round of libmicrohttpd answers every request that is ready, which with
// many pipelining clients can take long; a stop asked meanwhile closes the
// rest unanswered, so it does not wait for the round to end.
bool MhdServer::stopAsked() const
{
    pollfd stop{m_stopFd, POLLIN, 0};
    // Polling does not read the descriptor, so it stays readable for the serving loop, and a
    // negative stopFd never asks to stop.
    return m_stopFd >= 0 && poll(&stop, 1, 0) > 0;
}

MHD_Result MhdServer::reply(MHD_Connection* connection, const char* url, const char* method,
                            const char* version)
{
    // Refusing here makes libmicrohttpd close the connection instead of answering.
    if (stopAsked())
        return MHD_NO;
    HttpRequest request;
    const ConnectionWatch::Connection* tracked = trackedOf(connection);
    request.method = method;
    // The target recorded by uriSeen is preferred, keeping the path and query as sent; url is used
    // only when none was recorded.
    request.target = tracked && !tracked->target.empty() ? tracked->target : url;
    request.version = version;
    MHD_get_connection_values(connection, MHD_HEADER_KIND, &MhdServer::header, &request);
    const MHD_ConnectionInfo* size =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_REQUEST_HEADER_SIZE);
    // Zero when libmicrohttpd cannot tell the head's size.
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
    // Dropping this reference here is fine, since a queued response is kept by libmicrohttpd until
    // it has been sent.
    MHD_destroy_response(response);
    return queued;
}
