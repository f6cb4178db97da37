#include "net/FailureCause.h"

PageFailure::Cause failureCause(QNetworkReply::NetworkError error, int status, bool tooLarge,
                                bool redirectRefused)
{
    using Cause = PageFailure::Cause;
    if (tooLarge)
        return Cause::TooLarge;
    if (redirectRefused)
        return Cause::RedirectRefused;
    switch (error) {
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        return Cause::Timeout;
    case QNetworkReply::ConnectionRefusedError:
        return Cause::ConnectionRefused;
    case QNetworkReply::HostNotFoundError:
        return Cause::HostNotFound;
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
    default:
        break;
    }
    if (status >= 400)
        return Cause::HttpStatus;
    // A redirect that reaches us unfollowed.
    if (status >= 300 || (status > 0 && status < 200))
        return Cause::RedirectRefused;
    return Cause::Other;
}
