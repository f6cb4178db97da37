#pragma once

#include <QString>
#include <optional>

// Whether a service address (HOST[:PORT], already checked) names a server on
// this machine, which the programs may start themselves.
namespace LocalService
{

struct Endpoint {
    // As a listening server takes it: an IPv6 address without its brackets.
    QString host;
    quint16 port = 80;
};

// The host and port when the host is a loopback address or "localhost"; none
// for any other host.
std::optional<Endpoint> onThisMachine(const QString& service);

// True when `service` is the built-in service and that is on this machine: the
// one a new user's first research asks, so the programs start it if it is off.
bool isBuiltIn(const QString& service);

} // namespace LocalService
