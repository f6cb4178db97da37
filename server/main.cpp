// pelikard-suggestd: the keyword-suggestion service Orvelle Keyword Pelikard asks.
#include "HttpDaemon.h"
#include "ListenSocket.h"
#include "ServerOptions.h"
#include "SuggestionIndex.h"
#include "SuggestionSite.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sys/signalfd.h>
#include <unistd.h>

namespace
{

std::filesystem::path besideProgram(const char* name)
{
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return name;
    buffer[n] = 0;
    return std::filesystem::path(buffer).parent_path() / name;
}

// SIGINT and SIGTERM arrive as a readable descriptor the server polls beside its
// connections, so it stops at once whatever it is doing.
int stopSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    return signalfd(-1, &signals, SFD_CLOEXEC);
}

std::string shownAddress(const std::string& host, int port)
{
    const bool v6 = host.find(':') != std::string::npos;
    return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

} // namespace

int main(int argc, char** argv)
{
    const ServerOptions options =
        ServerOptions::parse(std::vector<std::string>(argv + 1, argv + argc));
    if (options.help) {
        std::fputs(ServerOptions::usage(), stdout);
        return 0;
    }
    if (!options.error.empty()) {
        std::fprintf(stderr, "pelikard-suggestd: %s\n\n%s", options.error.c_str(),
                     ServerOptions::usage());
        return 2;
    }
    const int stop = stopSignals();

    const std::filesystem::path data =
        options.data.empty() ? besideProgram("keywords.tsv") : options.data;
    std::ifstream file(data);
    if (!file) {
        std::fprintf(stderr, "pelikard-suggestd: cannot read %s: %s\n", data.c_str(),
                     std::strerror(errno));
        return 1;
    }
    std::size_t malformed = 0;
    const SuggestionIndex index = SuggestionIndex::read(file, &malformed);
    if (index.size() == 0) {
        std::fprintf(stderr, "pelikard-suggestd: %s holds no phrase<TAB>count line\n",
                     data.c_str());
        return 1;
    }
    if (malformed)
        std::fprintf(stderr, "pelikard-suggestd: skipped %zu malformed lines of %s\n", malformed,
                     data.c_str());

    const ListenSocket listening = ListenSocket::open(options.host, options.port);
    if (listening.fd < 0) {
        std::fprintf(stderr, "pelikard-suggestd: cannot listen on %s: %s\n",
                     shownAddress(options.host, options.port).c_str(), listening.error.c_str());
        return 2;
    }
    if (!listening.loopback)
        std::fprintf(stderr,
                     "pelikard-suggestd: warning: %s is not a loopback address; the server is "
                     "reachable from other machines\n",
                     options.host.c_str());
    std::printf("listening on http://%s/\n", shownAddress(options.host, listening.port).c_str());
    std::fflush(stdout);

    const SuggestionSite site(index, options.related);
    std::string error;
    const bool served = HttpDaemon::serve(
        listening.fd, [&site](const HttpRequest& request) { return site.respond(request); },
        {options.headSeconds, options.idleSeconds}, stop, &error);
    if (!served)
        std::fprintf(stderr, "pelikard-suggestd: %s\n", error.c_str());
    return served ? 0 : 1;
}
