/*
 * Splits a service string into a host and an optional port, a bracketed IPv6 host included, and
 * keeps it only when the host is "localhost" or a loopback address written out. isBuiltIn runs the
 * product's configured service host and the asked one through the same test and compares their
 * ports.
 */
#include "core/research/LocalService.h"

#include "core/ProductSettings.h"

#include <arpa/inet.h>

#include <cstring>

namespace LocalService
{

namespace
{
// 127.0.0.0/8 or ::1, written as an address (no name lookup: that is the network's).
bool isLoopbackAddress(const QString& host)
{
    // The name is matched in any case, "LOCALHOST" as well.
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return true;
    const QByteArray text = host.toLatin1();
    unsigned char v4[4];
    if (inet_pton(AF_INET, text.constData(), v4) == 1)
        return v4[0] == 127;
    unsigned char v6[16];
    static constexpr unsigned char one[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    // For IPv6 only ::1 itself, compared byte by byte; the text must come without brackets, as
    // onThisMachine leaves it.
    return inet_pton(AF_INET6, text.constData(), v6) == 1 && std::memcmp(v6, one, 16) == 0;
}
} // namespace

std::optional<Endpoint> onThisMachine(const QString& service)
{
    Endpoint endpoint;
    QString port;
    // "[::1]:8080" gives host "::1" and port "8080"; anything but ':' right after ']' is refused.
    if (service.startsWith(u'[')) {
        const qsizetype close = service.indexOf(u']');
        if (close < 0)
            return std::nullopt;
        endpoint.host = service.mid(1, close - 1);
        if (service.size() > close + 1) {
            if (service.at(close + 1) != u':')
                return std::nullopt;
            port = service.mid(close + 2);
        }
    } else {
        // Only the first colon splits, so an IPv6 address without brackets, such as "::1", is
        // refused.
        const qsizetype colon = service.indexOf(u':');
        endpoint.host = colon < 0 ? service : service.left(colon);
        if (colon >= 0)
            port = service.mid(colon + 1);
    }
    // No port text keeps the default 80; any port text that is not a number from 1 to 65535
    // refuses the whole service.
    if (!port.isNull()) {
        bool ok = false;
        const uint number = port.toUInt(&ok, 10);
        if (!ok || number == 0 || number > 65535)
            return std::nullopt;
        endpoint.port = quint16(number);
    }
    if (!isLoopbackAddress(endpoint.host))
        return std::nullopt;
    return endpoint;
}

bool isBuiltIn(const QString& service)
{
    const std::optional<Endpoint> builtIn =
        onThisMachine(QString::fromUtf8(ProductSettings::serviceHost));
    const std::optional<Endpoint> asked = onThisMachine(service);
    return builtIn && asked && builtIn->port == asked->port;
}

} // namespace LocalService
