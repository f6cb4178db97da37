/*
 * Classifies a finished reply as a PageFailure kind, mapping Qt's network error first and the HTTP
 * status only when the error names nothing specific. goesThroughProxy decides the viaProxy flag,
 * under which a refused connection or unknown host is blamed on the proxy rather than the site.
 */
#include "net/FailureKind.h"

#include <QHostAddress>
#include <QNetworkProxyFactory>

bool goesThroughProxy(const QUrl& url)
{
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
        QHostAddress(host).isLoopback())
        return false;
    const QList<QNetworkProxy> proxies =
        QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url));
    // Only the factory's first choice is looked at; NoProxy and DefaultProxy both count as no
    // proxy.
    return !proxies.isEmpty() && proxies.first().type() != QNetworkProxy::NoProxy &&
           proxies.first().type() != QNetworkProxy::DefaultProxy;
}

PageFailure::Kind failureKind(QNetworkReply::NetworkError error, int status, bool viaProxy)
{
    using Kind = PageFailure::Kind;
    // A cancelled reply is counted as a timeout, together with TimeoutError.
    switch (error) {
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        return Kind::Timeout;
    case QNetworkReply::ConnectionRefusedError:
        return viaProxy ? Kind::ProxyRefused : Kind::ConnectionRefused;
    case QNetworkReply::HostNotFoundError:
        return viaProxy ? Kind::ProxyUnreachable : Kind::HostNotFound;
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return Kind::ProxyRefused;
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return Kind::ProxyUnreachable;
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return Kind::RedirectRefused;
    case QNetworkReply::UnknownNetworkError:
        // A SOCKS proxy that refuses comes back as no particular error.
        if (viaProxy)
            return Kind::ProxyUnreachable;
        break;
    default:
        break;
    }
    // For example, a status of 503 gives HttpStatus, 304 or 100 gives RedirectRefused, and 0 with
    // no mapped error gives Other.
    if (status >= 400)
        return Kind::HttpStatus;
    // A redirect that reaches us unfollowed.
    if (status >= 300 || (status > 0 && status < 200))
        return Kind::RedirectRefused;
    return Kind::Other;
}
