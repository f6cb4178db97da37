// pelikard-suggestd: the keyword-suggestion service Orvelle Keyword Pelikard asks.
#include "SuggestionIndex.h"

#include <httplib.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{

constexpr std::size_t maxTermBytes = 256;

const char usage[] =
    "Usage: pelikard-suggestd [options]\n"
    "Answers keyword-suggestion requests for Orvelle Keyword Pelikard:\n"
    "  GET /d/searchinventory/suggestion/?term=TERM&mkt=us&lang=en_US\n"
    "with a page of suggested phrases and their monthly searches.\n\n"
    "Options:\n"
    "  --host ADDRESS  address to listen on (default 127.0.0.1, this machine only)\n"
    "  --port PORT     port to listen on (default 8765; 0 picks a free one)\n"
    "  --data FILE     keyword file of phrase<TAB>count lines\n"
    "                  (default: keywords.tsv beside this program)\n"
    "  --related N     links to related terms on each page (default 10, at most 1000)\n"
    "  --help          show this text\n\n"
    "Once listening it prints one line, \"listening on http://ADDRESS:PORT/\".\n"
    "It stops on SIGINT or SIGTERM.\n";

std::filesystem::path besideProgram(const char* name)
{
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return name;
    buffer[n] = 0;
    return std::filesystem::path(buffer).parent_path() / name;
}

template <typename T> bool number(const char* text, long most, T& into, const char* what)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*text == 0 || *end != 0 || value < 0 || value > most) {
        std::fprintf(stderr, "pelikard-suggestd: not %s: %s\n", what, text);
        return false;
    }
    into = T(value);
    return true;
}

void errorPage(httplib::Response& response, int status, const std::string& text)
{
    response.status = status;
    response.set_content("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" +
                             std::to_string(status) + "</title></head><body><p>" +
                             SuggestionIndex::escapeHtml(text) + "</p></body></html>\n",
                         "text/html; charset=utf-8");
}

} // namespace

int main(int argc, char** argv)
{
    std::string host = "127.0.0.1";
    int port = 8765;
    std::size_t related = SuggestionIndex::maxRelated;
    std::filesystem::path data = besideProgram("keywords.tsv");
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--help" || option == "-h") {
            std::fputs(usage, stdout);
            return 0;
        } else if (option == "--host" && hasValue) {
            host = argv[++i];
        } else if (option == "--port" && hasValue) {
            if (!number(argv[++i], 65535, port, "a port"))
                return 2;
        } else if (option == "--related" && hasValue) {
            if (!number(argv[++i], 1000, related, "a count of links"))
                return 2;
        } else if (option == "--data" && hasValue) {
            data = argv[++i];
        } else {
            std::fprintf(stderr, "pelikard-suggestd: unknown option %s\n\n%s", option.c_str(),
                         usage);
            return 2;
        }
    }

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

    httplib::Server server;
    server.set_payload_max_length(64 * 1024);
    server.set_tcp_nodelay(true);
    server.set_keep_alive_max_count(1000);
    server.set_keep_alive_timeout(2);
    server.set_read_timeout(10, 0);
    const std::string path(SuggestionIndex::path);
    server.Get(path,
               [&index, related](const httplib::Request& request, httplib::Response& response) {
                   if (!request.has_param("term"))
                       return errorPage(response, 400, "The request names no term.");
                   const std::string term = request.get_param_value("term");
                   if (term.size() > maxTermBytes)
                       return errorPage(response, 414, "The term is too long.");
                   if (term.find_first_not_of(" \t\r\n") == std::string::npos)
                       return errorPage(response, 400, "The term is empty.");
                   response.set_content(SuggestionIndex::page(term, index.query(term, related)),
                                        "text/html; charset=utf-8");
               });
    const auto otherMethod = [path](const httplib::Request& request, httplib::Response& response) {
        if (request.path != path)
            return errorPage(response, 404, "No such page.");
        response.set_header("Allow", "GET, HEAD");
        errorPage(response, 405, "Only GET is answered here.");
    };
    server.Post(".*", otherMethod);
    server.Put(".*", otherMethod);
    server.Delete(".*", otherMethod);
    server.Patch(".*", otherMethod);
    server.Options(".*", otherMethod);
    // Pages are small and mostly served on this machine: compressing them costs
    // more time than it saves.
    server.set_pre_routing_handler([](const httplib::Request& request, httplib::Response&) {
        const_cast<httplib::Request&>(request).headers.erase("Accept-Encoding");
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (response.body.empty())
            errorPage(response, response.status,
                      response.status == 404 ? "No such page." : "The request was not understood.");
    });

    // Stop cleanly on a signal: a thread waits for it, the server never sees it.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread([&server, signals] {
        int received = 0;
        sigwait(&signals, &received);
        server.stop();
    }).detach();

    const int bound =
        port == 0 ? server.bind_to_any_port(host) : (server.bind_to_port(host, port) ? port : -1);
    if (bound < 0) {
        std::fprintf(stderr, "pelikard-suggestd: cannot listen on %s:%d\n", host.c_str(), port);
        return 1;
    }
    std::printf("listening on http://%s:%d/\n", host.c_str(), bound);
    std::fflush(stdout);
    return server.listen_after_bind() ? 0 : 1;
}
