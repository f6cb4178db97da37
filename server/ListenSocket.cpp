/*
 * Opens the server's listening socket. The host and port are resolved to a list of addresses, each
 * is tried in turn until one binds and listens, and the port actually bound and whether the
 * address is loopback are recorded. When none succeeds, the error of the last attempt becomes the
 * message.
 */
#include "ListenSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

// The kernel caps any backlog at net.core.somaxconn; ask for all of it.
int systemBacklog()
{
    // If the file cannot be read, or holds no positive value that fits an int, SOMAXCONN is used
    // instead.
    std::ifstream file("/proc/sys/net/core/somaxconn");
    long value = 0;
    if (file >> value && value > 0 && value <= INT_MAX)
        return int(value);
    return SOMAXCONN;
}

bool isLoopback(const sockaddr* address)
{
    if (address->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        return (ntohl(v4->sin_addr.s_addr) >> 24) == 127;
    }
    if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        if (IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr))
            return true;
        return IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr) && v6->sin6_addr.s6_addr[12] == 127;
    }
    return false;
}

// Reads the port back from the socket, so that asking for port 0 reports the one the kernel chose;
// -1 if it cannot.
int boundPort(int fd)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return -1;
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
    // Every family other than IPv4 is read as IPv6.
    return ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
}

} // namespace

ListenSocket ListenSocket::open(const std::string& host, int port)
{
    ListenSocket result;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // The service is always the port's digits, so no service name is looked up.
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    const int lookup = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    if (lookup != 0) {
        result.error = gai_strerror(lookup);
        return result;
    }
    // Stays as it is only if no attempt sets errno.
    int lastError = EADDRNOTAVAIL;
    for (const addrinfo* a = found; a; a = a->ai_next) {
        const int fd =
            socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0) {
            lastError = errno;
            continue;
        }
        // Lets a restarted server take its port while old connections wind down;
        // on Linux it never lets two servers listen on one port.
        const int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        // Both bind and listen must succeed; on either failure the descriptor is closed and the
        // next address tried.
        if (bind(fd, a->ai_addr, a->ai_addrlen) == 0 && listen(fd, systemBacklog()) == 0) {
            result.fd = fd;
            result.port = boundPort(fd);
            result.loopback = isLoopback(a->ai_addr);
            break;
        }
        lastError = errno;
        ::close(fd);
    }
    freeaddrinfo(found);
    if (result.fd < 0) {
        // Judged from the last address tried only, even if an earlier one was in use.
        result.addressInUse = lastError == EADDRINUSE;
        result.error = result.addressInUse ? "address in use" : std::strerror(lastError);
    }
    return result;
}
