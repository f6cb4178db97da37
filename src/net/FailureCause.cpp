/*
 * Sorts a finished network reply into a PageFailure cause. The Qt error decides first, and only an
 * error it leaves unmapped falls through to the HTTP status. goesThroughProxy supplies the
 * viaProxy flag, which turns a refused or unresolved host into a proxy cause.
 */
#include "net/FailureCause.h"

#include <QHostAddress>
#include <QNetworkProxyFactory>

bool goesThroughProxy(const QUrl& url)
{
    // A loopback host is never proxied, whatever the system's proxy settings say. A host name
    // other than localhost parses to no address and so is not counted as loopback.
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
        QHostAddress(host).isLoopback())
        return false;
    const QList<QNetworkProxy> proxies =
        QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url));
    // Only the first entry the factory offers counts. An empty list, NoProxy or DefaultProxy all
    // mean the request goes direct.
    return !proxies.isEmpty() && proxies.first().type() != QNetworkProxy::NoProxy &&
           proxies.first().type() != QNetworkProxy::DefaultProxy;
}

PageFailure::Cause failureCause(QNetworkReply::NetworkError error, int status, bool viaProxy)
{
    using Cause = PageFailure::Cause;
    // The error is looked at before the status, so a timeout whose reply carried a 500 is still
    // Timeout.
    switch (error) {
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        return Cause::Timeout;
    case QNetworkReply::ConnectionRefusedError:
        return viaProxy ? Cause::ProxyRefused : Cause::ConnectionRefused;
    case QNetworkReply::HostNotFoundError:
        return viaProxy ? Cause::ProxyUnreachable : Cause::HostNotFound;
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return Cause::ProxyRefused;
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return Cause::ProxyUnreachable;
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return Cause::RedirectRefused;
    case QNetworkReply::UnknownNetworkError:
        // A SOCKS proxy that refuses comes back as no particular error.
        if (viaProxy)
            return Cause::ProxyUnreachable;
        break;
    default:
        break;
    }
    // Reached for an unmapped error, or for an UnknownNetworkError without a proxy. For example,
    // 404 gives HttpStatus, 302 or 101 gives RedirectRefused, and 0 or 200 gives Other.
    if (status >= 400)
        return Cause::HttpStatus;
    // A redirect that reaches us unfollowed.
    if (status >= 300 || (status > 0 && status < 200))
        return Cause::RedirectRefused;
    return Cause::Other;
}
