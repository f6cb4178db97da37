#pragma once

#include "core/history/HistoryRecords.h"

#include <functional>
#include <optional>

class ResearchEngine;
struct FeedSource;
struct JournalState;

// Follows the researches of an engine, told by whoever hears the engine's
// events, and hands each that ends on as the run the history keeps: its start
// and end, source, term, pause, the pages loaded and failed, and whether it
// finished or was stopped. A research whose result page failed loaded nothing
// and gives no run, as with pelikard-cli.
class ResearchRun
{
public:
    using Ended = std::function<void(const RunRecord& run)>;

    explicit ResearchRun(const ResearchEngine& engine) : m_engine(engine) {}

    // The name the history keeps a source under, the same for every program:
    // "built-in", or the feed's name (its template when it has none).
    static QString sourceName(const FeedSource& source);

    // Runs for each research that ends, after the lists' finishing sequence.
    void setOnEnded(Ended ended) { m_ended = std::move(ended); }
    bool isUnderWay() const { return m_run.has_value(); }

    // A research starts or resumes: one that was under way never ended, it
    // was left for this one.
    void researchStarted() { m_run.reset(); }
    // The result page is asked for: a research begins, unless one is under way
    // (after a Reset the result page is asked for again within it).
    void resultPageRequested();
    // Before a journal's research is resumed: its pages count as the run's.
    void resuming(const JournalState& journal);
    // The journal's research goes on.
    void researchResumed();
    void loadingEnded(bool complete);
    // Ended with a summary (every sub-page asked for, or cancelled after a
    // failure) or stopped by Reset.
    void researchEnded();
    void resultPageFailed() { m_run.reset(); }

private:
    void begin(int carriedLoaded, int carriedFailed);

    const ResearchEngine& m_engine;
    Ended m_ended;
    std::optional<RunRecord> m_run;
    // The pages a resumed journal had done, until its research goes on.
    int m_resumedLoaded = 0;
    int m_resumedFailed = 0;
    bool m_complete = false;
};
