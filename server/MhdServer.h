#pragma once

#include "ConnectionWatch.h"
#include "HttpDaemon.h"

#include <microhttpd.h>

// The glue between libmicrohttpd's callbacks, the watch and the answering: how
// the server turns each request libmicrohttpd has read into an HttpRequest and
// queues the answer. HttpDaemon::serve feeds it from the listening socket; the
// request fuzzer hands it a socket pair, so both go through the same reading.
class MhdServer
{
public:
    MhdServer(const HttpDaemon::Answer& answer, HttpDaemon::Times times, int stopFd);

    ConnectionWatch& watch() { return m_watch; }

    // A daemon with the server's limits that serves the connections handed to it
    // with MHD_add_connection; null when it did not start.
    MHD_Daemon* startDaemon(unsigned connectionLimit);

private:
    static void notify(void* self, MHD_Connection* connection, void** context,
                       MHD_ConnectionNotificationCode code);
    static void* uriSeen(void*, const char* uri, MHD_Connection* connection);
    static MHD_Result access(void* self, MHD_Connection* connection, const char* url,
                             const char* method, const char* version, const char*,
                             size_t* uploadSize, void** requestContext);
    static void completed(void* self, MHD_Connection* connection, void**,
                          MHD_RequestTerminationCode);
    static ConnectionWatch::Connection* trackedOf(MHD_Connection* connection);
    static MHD_Result header(void* request, MHD_ValueKind, const char* name, const char* value);
    static bool hasBody(MHD_Connection* connection);
    bool stopAsked() const;
    MHD_Result reply(MHD_Connection* connection, const char* url, const char* method,
                     const char* version);

    const HttpDaemon::Answer& m_answer;
    ConnectionWatch m_watch;
    const int m_stopFd;
    const unsigned m_idleSeconds;
};
