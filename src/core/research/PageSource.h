#pragma once

#include <QString>

class HtmlDocument;

// Why a page did not load, as its source tells it.
struct PageFailure {
    // What kind of failure, for the program: whether to ask again, what to log.
    enum class Cause {
        Other,
        HttpStatus,
        Timeout,
        ConnectionRefused,
        HostNotFound,
        TooLarge,
        RedirectRefused,
        NotWebAddress,
        ProxyRefused,
        ProxyUnreachable,
    };

    QString address;
    // The HTTP status, 0 when no answer came.
    int status = 0;
    QString reason;
    Cause cause = Cause::Other;
    // The answer's Retry-After header as sent (seconds or an HTTP date), empty without one.
    QString retryAfter;
};

// Where a research gets its pages: a loader that goes to an address and later
// reports the outcome. Its events always arrive from the event loop, never from
// inside navigate; a failed load reports the failure and then, unless the
// listener stopped it or started another load meanwhile, completes with an
// empty document. A stopped load reports nothing.
class PageSource
{
public:
    class Events
    {
    public:
        virtual void pageCompleted(PageSource& source, const QString& address) = 0;
        virtual void pageFailed(PageSource& source, const PageFailure& failure) = 0;

    protected:
        virtual ~Events() = default;
    };

    virtual ~PageSource() = default;

    virtual void navigate(const QString& address) = 0;
    virtual void stop() = 0;
    // The address of the current document; an empty one until the first navigate.
    virtual QString location() const = 0;
    // The document last completed.
    virtual const HtmlDocument& document() const = 0;

    // One listener at a time; none stops the reports.
    void setEvents(Events* events) { m_events = events; }

protected:
    // Each runs under the error trap, as every event handler of the program does.
    void reportCompleted(const QString& address);
    void reportFailed(const PageFailure& failure);

private:
    Events* m_events = nullptr;
};
