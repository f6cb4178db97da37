#pragma once

#include "HttpMessage.h"

#include <functional>
#include <string>

// Serves HTTP/1.x on a listening socket with libmicrohttpd: one thread polls
// every connection, so slow clients cost a little memory each and hold up no one.
class HttpDaemon
{
public:
    using Answer = std::function<HttpResponse(const HttpRequest&)>;

    struct Times {
        unsigned headSeconds;
        unsigned idleSeconds;
    };

    // Serves until stopFd becomes readable (a signalfd for SIGINT and SIGTERM),
    // then closes every connection. False, with the reason, if it cannot start.
    static bool serve(int listenFd, const Answer& answer, Times times, int stopFd,
                      std::string* error);
};
