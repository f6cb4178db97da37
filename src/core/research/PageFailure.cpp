/*
 * Turns a page failure into the short word the research log shows. An HTTP status failure gets its
 * code and, for the statuses listed, the standard text. Each named network kind gets a fixed word.
 * The rest fall back to the reason given for people, or "failed".
 */
#include "core/research/PageFailure.h"

using namespace Qt::StringLiterals;

QString httpStatusText(int status)
{
    switch (status) {
    case 400:
        return u"Bad Request"_s;
    case 401:
        return u"Unauthorized"_s;
    case 403:
        return u"Forbidden"_s;
    case 404:
        return u"Not Found"_s;
    case 405:
        return u"Method Not Allowed"_s;
    case 407:
        return u"Proxy Authentication Required"_s;
    case 408:
        return u"Request Timeout"_s;
    case 410:
        return u"Gone"_s;
    case 413:
        return u"Content Too Large"_s;
    case 414:
        return u"URI Too Long"_s;
    case 429:
        return u"Too Many Requests"_s;
    case 451:
        return u"Unavailable For Legal Reasons"_s;
    case 500:
        return u"Internal Server Error"_s;
    case 501:
        return u"Not Implemented"_s;
    case 502:
        return u"Bad Gateway"_s;
    case 503:
        return u"Service Unavailable"_s;
    case 504:
        return u"Gateway Timeout"_s;
    // A status outside this table, such as 418, gives an empty text, which outcome() turns into
    // the bare code.
    default:
        return {};
    }
}

QString PageFailure::outcome() const
{
    switch (kind) {
    case Kind::HttpStatus: {
        const QString text = httpStatusText(status);
        // Status 429 gives "HTTP 429 Too Many Requests"; 418 gives just "HTTP 418".
        return text.isEmpty() ? u"HTTP %1"_s.arg(status) : u"HTTP %1 %2"_s.arg(status).arg(text);
    }
    case Kind::Timeout:
        return u"timeout"_s;
    case Kind::ConnectionRefused:
        return u"connection refused"_s;
    case Kind::HostNotFound:
        return u"host not found"_s;
    case Kind::TooLarge:
        return u"too large"_s;
    case Kind::RedirectRefused:
        return u"redirect refused"_s;
    case Kind::NotWebAddress:
        return u"not a web address"_s;
    case Kind::ProxyRefused:
        return u"proxy refused"_s;
    case Kind::ProxyUnreachable:
        return u"proxy not reached"_s;
    // These kinds have no fixed word: they show the reason, or "failed" when it is empty.
    case Kind::NotDecompressed:
    case Kind::PageNotRead:
    case Kind::Other:
        break;
    }
    return reason.isEmpty() ? u"failed"_s : reason;
}
