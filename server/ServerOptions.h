#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The server's command line.
struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8765;
    std::filesystem::path data;
    std::size_t related = 10;
    unsigned headSeconds = 10;
    unsigned idleSeconds = 5;

    bool verbose = false;
    bool help = false;
    bool version = false;
    // When not empty the command line was wrong; say this and exit with status 2.
    std::string error;

    static ServerOptions parse(const std::vector<std::string>& arguments);
    static const char* usage();
};
