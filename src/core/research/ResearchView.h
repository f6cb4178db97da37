#pragma once

#include <QString>

// What a research shows while it runs, and the one thing it asks. The windows
// show it in the progress window and on the main window; a research without a
// display prints it or ignores it.
class ResearchView
{
public:
    virtual ~ResearchView() = default;

    // The progress window: open while a research loads pages.
    virtual void setProgressOpen(bool open) = 0;
    // A research began with this term; the history keeps each one, repeats included.
    virtual void researchStarted(const QString& term) = 0;
    // "Get Words!": hidden while a research runs.
    virtual void setStartShown(bool shown) = 0;

    // The progress window's bar; it keeps its range and position between researches.
    virtual void setBarShown(bool shown) = 0;
    virtual void setBarMaximum(int maximum) = 0;
    virtual void setBarPosition(int position) = 0;
    virtual void fillBar() = 0;

    // The progress window's displays: the index of the sub-page requested, the
    // number of sub-page addresses read, the number of phrases gathered.
    virtual void showSubPageIndex(int index) = 0;
    virtual void showSubPageCount(int count) = 0;
    virtual void showPhraseCount(int count) = 0;
    // The main window's counters, as decimal text: the phrases gathered, and
    // the index of the sub-page last requested.
    virtual void showCounter(const QString& text) = 0;
    virtual void showLastRequested(const QString& text) = 0;

    // How the research went: a summary to read, or the failure of the result page.
    virtual void tell(const QString& summary) = 0;
    virtual void warn(const QString& error) = 0;
    // Asked after a sub-page failed, unless failures are skipped: go on with
    // the next sub-page (true), or cancel the research.
    virtual bool goOnAfterFailure(const QString& question) = 0;

    // While the service is busy and a page waits to be asked for again: one
    // line that counts the seconds down; empty when no page waits.
    virtual void showWaiting(const QString& line) { Q_UNUSED(line); }
    // The research log has a new entry, or was emptied for a new research.
    virtual void logChanged() {}
};
