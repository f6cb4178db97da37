// pelikard-suggestd: the keyword-suggestion service Orvelle Keyword Pelikard asks.
#include "HttpDaemon.h"
#include "KeywordFile.h"
#include "ListenSocket.h"
#include "RequestLog.h"
#include "ServerOptions.h"
#include "SuggestionIndex.h"
#include "SuggestionSite.h"
#include "core/ProductVersion.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/signalfd.h>
#include <unistd.h>

namespace
{

// Reads the /proc/self/exe link; an empty path if it cannot be read. readlink does not end the
// buffer with 0, so one byte is kept free for it.
std::filesystem::path programFolder()
{
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    buffer[n] = 0;
    return std::filesystem::path(buffer).parent_path();
}

// The sample data beside the program (a build), else where an install puts it
// relative to bin/. When neither is there, the error names the first.
std::filesystem::path defaultData()
{
    const std::filesystem::path folder = programFolder();
    const std::filesystem::path beside = folder / "keywords.tsv";
    const std::filesystem::path installed = folder / ".." / "share" / "pelikard" / "keywords.tsv";
    std::error_code error;
    if (!std::filesystem::exists(beside, error) && std::filesystem::exists(installed, error))
        return installed.lexically_normal();
    return beside;
}

// The whole file, or false with errno set.
bool readAll(const std::filesystem::path& path, std::string* bytes)
{
    // The FILE is closed through the unique_ptr on every return.
    const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        return false;
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        bytes->append(buffer, n);
    // A read error makes the whole read fail, even if some bytes were appended.
    return !std::ferror(file.get());
}

// SIGINT and SIGTERM arrive as a readable descriptor the server polls beside its
// connections, so it stops at once whatever it is doing.
int stopSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Blocking the signals makes them wait on the signalfd instead of ending the process; SIGPIPE
    // is ignored so that writing to a closed connection gives an error instead of killing the
    // server.
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    return signalfd(-1, &signals, SFD_CLOEXEC);
}

std::string shownAddress(const std::string& host, int port)
{
    // A host holding a colon is taken as IPv6 and bracketed, so "::1" and 8080 give "[::1]:8080".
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
    if (options.version) {
        std::printf("pelikard-suggestd %s\n", productVersion);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (!options.error.empty()) {
        std::fprintf(stderr, "pelikard-suggestd: %s\n\n%s", options.error.c_str(),
                     ServerOptions::usage());
        return 2;
    }
    // From here on SIGINT and SIGTERM no longer end the process directly, even while the data is
    // still loading; they wait on this descriptor.
    const int stop = stopSignals();

    const std::filesystem::path data = options.data.empty() ? defaultData() : options.data;
    std::string bytes;
    if (!readAll(data, &bytes)) {
        std::fprintf(stderr, "pelikard-suggestd: cannot read %s: %s\n", data.c_str(),
                     std::strerror(errno));
        return 2;
    }
    const KeywordFile::Contents contents = KeywordFile::parse(bytes, data);
    // Releases the raw file bytes before serving.
    bytes = std::string();
    if (!contents.error.empty()) {
        std::fprintf(stderr, "pelikard-suggestd: %s %s\n", data.c_str(), contents.error.c_str());
        return 2;
    }
    // Counts from a planner export are named as rows, from other files as lines.
    const char* const parts = contents.planner ? "rows" : "lines";
    if (contents.malformed)
        std::fprintf(stderr, "pelikard-suggestd: skipped %zu unreadable %s of %s\n",
                     contents.malformed, parts, data.c_str());
    if (contents.tooLong)
        std::fprintf(stderr,
                     "pelikard-suggestd: skipped %zu %s of %s with a phrase longer than %zu "
                     "bytes\n",
                     contents.tooLong, parts, data.c_str(), SuggestionIndex::maxPhraseBytes);
    const SuggestionIndex& index = contents.index;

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
    // Both the printed address and the site's address use listening.port, the port actually bound,
    // rather than options.port.
    std::printf("listening on http://%s/\n", shownAddress(options.host, listening.port).c_str());
    std::fflush(stdout);

    const SuggestionSite site(index, options.related, shownAddress(options.host, listening.port));
    std::string error;
    const bool verbose = options.verbose;
    // Wraps respond to time each request with a steady clock and, when verbose, write one log line
    // per request to standard error after the response is built.
    const HttpDaemon::Answer answer = [&site, verbose](const HttpRequest& request) {
        const auto start = std::chrono::steady_clock::now();
        HttpResponse response = site.respond(request);
        if (verbose) {
            const std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - start;
            std::fprintf(stderr, "%s\n", RequestLog::line(request, response, took.count()).c_str());
        }
        return response;
    };
    const bool served = HttpDaemon::serve(listening.fd, answer,
                                          {options.headSeconds, options.idleSeconds}, stop, &error);
    // A false return means serving failed; its message is printed and the exit status is 1, else
    // 0.
    if (!served)
        std::fprintf(stderr, "pelikard-suggestd: %s\n", error.c_str());
    return served ? 0 : 1;
}
