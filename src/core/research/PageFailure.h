#pragma once

#include <QObject>
#include <QString>

// Why a page did not load: one kind for the program (whether to ask again, the
// word the research log shows), the reason for people.
struct PageFailure {
    Q_GADGET

public:
    enum class Kind {
        HttpStatus,
        NotWebAddress,
        ConnectionRefused,
        HostNotFound,
        ProxyRefused,
        ProxyUnreachable,
        // No byte for too long, or the whole page not in time; the reason says which.
        Timeout,
        TooLarge,
        NotDecompressed,
        RedirectRefused,
        // The page came, but is more than is read (see HtmlDocument).
        PageNotRead,
        Other,
    };
    Q_ENUM(Kind)

    // Where the load ended: the address asked for, or the last a redirect led to.
    QString address;
    // The HTTP status, 0 when no answer came.
    int status = 0;
    QString reason;
    Kind kind = Kind::Other;
    // The answer's Retry-After header as sent (seconds or an HTTP date), empty without one.
    QString retryAfter;

    // The short word for the failure: the HTTP status and its text, or what went wrong.
    QString outcome() const;
};

// The standard text of an HTTP status ("Too Many Requests"); empty for one without.
QString httpStatusText(int status);
