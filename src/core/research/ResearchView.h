#pragma once

#include <QString>

// What happens in a research, told as it happens, and the one thing it asks.
// The windows turn the events into their displays (progress window, counters,
// bar, message boxes); a research without a display prints them or ignores
// them. The events come in this order: started; the result page requested and
// read (or resumed from a journal); each sub-page requested and answered; then
// loading ended, the lists finished, and one of finished, failure told or stopped.
class ResearchView
{
public:
    virtual ~ResearchView() = default;

    // A research for this term begins (also one resumed); nothing is loaded yet.
    virtual void researchStarted(const QString& term) = 0;
    // The result page is asked for (again, after a Reset, before the crawl).
    virtual void resultPageRequested() = 0;
    // The result page was read: the phrases gathered from it and the number of
    // sub-page addresses it holds.
    virtual void resultPageRead(int phrases, int subPages) = 0;
    // A research a journal recorded goes on: the phrases its result page gave,
    // its sub-page addresses, and the phrases gathered up to where it stopped.
    virtual void researchResumed(int resultPhrases, int subPages, int phrases) = 0;
    // The sub-page with this index in the sub-page list is asked for.
    virtual void subPageRequested(int index) = 0;
    // An answer for a sub-page arrived, loaded or not; the index is the entry
    // marked in the sub-page list.
    virtual void subPageAnswered(int index) = 0;
    // The phrases gathered so far, after a sub-page while the crawl runs.
    virtual void phrasesGathered(int phrases) = 0;

    // No more pages load: every sub-page was asked for (complete), or the
    // research was cut short. The lists are finished right after.
    virtual void loadingEnded(bool complete) = 0;
    // How the research ended: a summary to read, the failure of the result
    // page, or a stop by the user without a word.
    virtual void researchFinished(const QString& summary) = 0;
    virtual void failureTold(const QString& error) = 0;
    virtual void researchStopped() = 0;

    // Asked after a sub-page failed, unless failures are skipped: go on with
    // the next sub-page (true), or cancel the research.
    virtual bool questionAsked(const QString& question) = 0;

    // While the service is busy and a page waits to be asked for again: the
    // whole seconds left, counting down; 0 once no page waits.
    virtual void serviceBusy(int secondsLeft) { Q_UNUSED(secondsLeft); }
    // The research log has a new entry, or was emptied for a new research.
    virtual void logChanged() {}
};
