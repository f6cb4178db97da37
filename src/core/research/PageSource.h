#pragma once

#include "core/research/PageFailure.h"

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

    // One listener at a time; none stops the reports.
    void setEvents(Events* events) { m_events = events; }

protected:
    // Each runs under the error trap, as every event handler of the program does.
    void reportCompleted(const QString& address);
    void reportFailed(const PageFailure& failure);

private:
    Events* m_events = nullptr;
};
