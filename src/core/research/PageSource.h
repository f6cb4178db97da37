#pragma once

#include "core/research/PageFailure.h"

#include <QByteArray>
#include <QString>

class HtmlDocument;

// Where a research gets its pages: a loader that goes to an address and later
// reports the outcome. Its events always arrive from the event loop, never from
// inside navigate. Each load ends in one report: completed, or failed (its
// document then empty). A stopped load reports nothing.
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

    // How the loads that follow are read: with 0, as HTML pages into
    // document(); otherwise each body is kept as sent (decompressed) for
    // body(), not read as a page, and one larger than maxBytes fails. A feed's
    // answers are JSON, not pages.
    virtual void keepBodies(qint64 maxBytes) = 0;
    // The body of the last load completed while bodies are kept; empty otherwise.
    virtual const QByteArray& body() const = 0;

    // One listener at a time; none stops the reports.
    void setEvents(Events* events) { m_events = events; }

protected:
    // Each runs under the error trap, as every event handler of the program does.
    void reportCompleted(const QString& address);
    void reportFailed(const PageFailure& failure);

private:
    Events* m_events = nullptr;
};
