#pragma once

#include <string>

// The server's listening socket, opened before anything is served so that a
// port already taken is a clear error at start.
struct ListenSocket {
    int fd = -1;
    int port = 0;
    // On a loopback address only this machine can connect.
    bool loopback = true;
    // When fd < 0: what went wrong, and whether the address was in use.
    std::string error;
    bool addressInUse = false;

    // The port is never shared (no SO_REUSEPORT), and the listen queue is as long
    // as the system allows.
    static ListenSocket open(const std::string& host, int port);
};
