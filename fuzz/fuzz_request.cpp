// The suggestion server's answering: any bytes, as a client might send them,
// through the server's own reading (libmicrohttpd and the glue around it, as
// pelikard-suggestd runs them) over a socket pair, answered from a small
// keyword list. Nothing may crash, and no page may carry a NUL or bytes that
// are not UTF-8, whatever the address holds.
#include "MhdServer.h"
#include "ServerLimits.h"
#include "SuggestionIndex.h"
#include "SuggestionSite.h"
#include "Utf8Text.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <netinet/in.h>
#include <sstream>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{

const SuggestionIndex& sampleIndex()
{
    static const SuggestionIndex index = [] {
        std::istringstream in("garden tools\t90\ngarden hose\t50\ncaf\xC3\xA9 car\t30\n"
                              "car <b>&amp;\t20\nnew garden tools\t10\n");
        return SuggestionIndex::read(in);
    }();
    return index;
}

// What the site was asked and answered, request by request.
std::vector<std::pair<HttpRequest, HttpResponse>>& exchanges()
{
    static std::vector<std::pair<HttpRequest, HttpResponse>> seen;
    return seen;
}

HttpResponse answer(const HttpRequest& request)
{
    const SuggestionSite site(sampleIndex(), SuggestionIndex::maxRelated);
    HttpResponse response = site.respond(request);
    exchanges().emplace_back(request, response);
    return response;
}

// Sends the bytes to a daemon of the server's own, closes the sending side and
// reads what comes back until the server closes or has nothing more to say;
// then the daemon stops, which lets every connection go. A fresh daemon for
// each input, so no connection of one input is held into the next.
void exchange(std::string_view bytes)
{
    const HttpDaemon::Answer answering = &answer;
    MhdServer server(answering, {ServerLimits::headSeconds, ServerLimits::idleSeconds}, -1);
    MHD_Daemon* mhd = server.startDaemon(4);
    int pair[2];
    if (!mhd || socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair) != 0)
        std::abort();
    const int client = pair[0];
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (MHD_add_connection(mhd, pair[1], reinterpret_cast<sockaddr*>(&address), sizeof address) !=
        MHD_YES)
        std::abort();
    std::size_t sent = 0;
    bool writeClosed = false, closedByServer = false;
    for (int still = 0; still < 3 && !closedByServer;) {
        bool moved = false;
        if (sent < bytes.size()) {
            const ssize_t wrote = ::write(client, bytes.data() + sent, bytes.size() - sent);
            if (wrote > 0) {
                sent += std::size_t(wrote);
                moved = true;
            } else if (wrote < 0 && errno != EAGAIN) {
                sent = bytes.size();
            }
        }
        if (sent == bytes.size() && !writeClosed) {
            ::shutdown(client, SHUT_WR);
            writeClosed = true;
        }
        MHD_run(mhd);
        char piece[65536];
        for (;;) {
            const ssize_t got = ::read(client, piece, sizeof piece);
            if (got > 0) {
                moved = true;
                continue;
            }
            closedByServer = got == 0 || errno != EAGAIN;
            break;
        }
        still = moved ? 0 : still + 1;
    }
    MHD_stop_daemon(mhd);
    ::close(client);
}

void check(const HttpRequest& request, const HttpResponse& response)
{
    switch (response.status) {
    case 200:
    case 400:
    case 404:
    case 405:
    case 414:
    case 431:
        break;
    default:
        std::abort();
    }
    const bool readable = request.method == "GET" || request.method == "HEAD";
    const bool withinLimits =
        request.method.size() + request.target.size() + request.version.size() + 2 <=
            ServerLimits::requestLineBytes &&
        request.headBytes <= ServerLimits::headBytes &&
        request.headers.size() <= ServerLimits::headerCount;
    if (withinLimits && (response.status == 405) == readable)
        std::abort();
    if (response.contentType.empty() || response.body.empty())
        std::abort();
    if (response.body.find('\0') != std::string::npos || cleanUtf8(response.body) != response.body)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    exchanges().clear();
    exchange(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const auto& [request, response] : exchanges())
        check(request, response);
    return 0;
}
