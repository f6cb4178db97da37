/*
 * Checks that a service address has the shape HOST or HOST:PORT, where HOST is a DNS name, an IPv4
 * address or a bracketed IPv6 address, and words the first problem found. check splits the host
 * from the port. A numeric host goes to inet_pton, a name to the label rules and the port to a
 * range test.
 */
#include "core/research/ServiceAddress.h"

#include <arpa/inet.h>

#include <algorithm>

namespace ServiceAddress
{

namespace
{

using namespace Qt::StringLiterals;

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isAddress(int family, QStringView text)
{
    // The longest IPv6 text form is 45 characters.
    if (text.isEmpty() || text.size() > 45 || !isAscii(text))
        return false;
    // Only ASCII gets here, so the Latin-1 conversion changes nothing; 16 bytes hold the binary
    // form of either family.
    const QByteArray latin = text.toLatin1();
    unsigned char binary[16];
    return inet_pton(family, latin.constData(), binary) == 1;
}

bool isLabel(QStringView label)
{
    if (label.isEmpty() || label.size() > 63 || label.front() == u'-' || label.back() == u'-')
        return false;
    return std::all_of(label.begin(), label.end(), [](QChar c) {
        return isDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'-';
    });
}

// A name whose last label is all digits can only be an IPv4 address.
bool isHost(QStringView host)
{
    const QStringView last = host.sliced(host.lastIndexOf(u'.') + 1);
    if (!last.isEmpty() && std::all_of(last.begin(), last.end(), isDigit))
        return isAddress(AF_INET, host);
    if (host.size() > 253)
        return false;
    qsizetype from = 0;
    for (;;) {
        const qsizetype dot = host.indexOf(u'.', from);
        // A leading, trailing or doubled dot makes an empty label, so "a..b" fails.
        const QStringView label = dot < 0 ? host.sliced(from) : host.sliced(from, dot - from);
        if (!isLabel(label))
            return false;
        if (dot < 0)
            return true;
        from = dot + 1;
    }
}

bool isPort(QStringView port)
{
    // Five digits at most keeps toInt in range; "0" and "65536" fail the range test.
    if (port.isEmpty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), isDigit))
        return false;
    const int value = port.toInt();
    return value >= 1 && value <= 65535;
}

} // namespace

bool check(QStringView value, QString* problem)
{
    // problem is written on every refusal, so it must not be null.
    const auto refuse = [&](const QString& why) {
        *problem = u"\"%1\" is not a service address: %2"_s.arg(value.toString(), why);
        return false;
    };
    if (value.isEmpty()) {
        *problem = u"The service address is empty: give HOST or HOST:PORT."_s;
        return false;
    }
    if (value.contains(u"://"))
        return refuse(u"give HOST or HOST:PORT, without a scheme such as http://."_s);
    QStringView host;
    QStringView port;
    bool hasPort = false;
    // "[::1]:8080" gives host "::1" and port "8080"; anything else after the bracket is refused.
    if (value.front() == u'[') {
        const qsizetype close = value.indexOf(u']');
        if (close < 0)
            return refuse(u"the IPv6 address has no closing bracket."_s);
        host = value.sliced(1, close - 1);
        const QStringView rest = value.sliced(close + 1);
        if (!rest.isEmpty()) {
            if (rest.front() != u':')
                return refuse(u"only :PORT may follow the host."_s);
            port = rest.sliced(1);
            hasPort = true;
        }
        if (!isAddress(AF_INET6, host))
            return refuse(u"\"%1\" is not an IPv6 address."_s.arg(host.toString()));
    } else {
        const qsizetype colon = value.indexOf(u':');
        // A second colon means a bare IPv6 address, whose port could not be told apart from it.
        if (colon >= 0 && value.indexOf(u':', colon + 1) >= 0)
            return refuse(u"an IPv6 address goes in brackets, as in [::1]:8080."_s);
        host = colon < 0 ? value : value.first(colon);
        if (colon >= 0) {
            port = value.sliced(colon + 1);
            hasPort = true;
        }
        if (host.isEmpty())
            return refuse(u"the host is missing."_s);
        if (!isHost(host))
            return refuse(u"\"%1\" is not a host name, an IPv4 address or an [IPv6] address."_s.arg(
                host.toString()));
    }
    // "host:" leaves an empty port, which is refused here.
    if (hasPort && !isPort(port))
        return refuse(u"the port must be a number from 1 to 65535."_s);
    return true;
}

} // namespace ServiceAddress
