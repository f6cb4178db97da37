#pragma once

#include "core/research/PageFailure.h"
#include "core/research/ResearchLog.h"
#include "core/research/ResearchView.h"

#include <QElapsedTimer>
#include <QList>
#include <functional>

struct JournalState;
struct ResumeRecord;

// What a research without a window shows: progress on standard error (one
// line that rewrites itself on a terminal, a line per page otherwise or with
// TERM=dumb or NO_COLOR set, nothing when quiet), the pages loaded and failed, each failure kept
// with its reason for the summary. It answers the engine's one question with the choice made on the
// command line.
//
// A page counts when the engine logs its outcome, and the log tells how it
// went: a busy answer that is asked again is no failure yet, only the last
// try's failure is.
class CliProgress : public ResearchView
{
public:
    CliProgress(bool quiet, bool stopOnError);

    // Runs when the engine has ended the research of the current term.
    void setOnEnd(std::function<void()> onEnd) { m_onEnd = std::move(onEnd); }
    // The log of the engine whose outcomes are counted.
    void setLog(const ResearchLog* log) { m_log = log; }
    void beginTerm(const QString& term);
    // The research a journal recorded goes on: its pages count as if this run
    // had loaded them, so the figures are those of an uninterrupted run.
    void resumeTerm(const JournalState& journal);
    // The same for the terms an earlier run finished.
    void carryOver(const ResumeRecord& record);

    int pagesLoaded() const { return m_loaded; }
    const QList<PageFailure>& failures() const { return m_failures; }
    bool resultPageFailed() const { return m_resultPageFailed; }
    bool stopped() const { return m_stopped; }
    // A progress line waits for its end.
    bool lineOpen() const { return m_lineOpen; }
    // The last progress line ended, then the summary: the figures, each failed
    // page with its reason, then each failed request as the log has it.
    void summarize(int phrases);

    void researchStarted(const QString&) override {}
    void resultPageRequested() override {}
    void resultPageRead(int phrases, int subPages) override;
    void researchResumed(int resultPhrases, int subPages, int phrases) override;
    void subPageRequested(int) override {}
    void subPageAnswered(int) override {}
    void phrasesGathered(int phrases) override { showCount(phrases); }
    void loadingEnded(bool) override {}
    void researchFinished(const QString&) override { end(); }
    void failureTold(const QString&) override { end(); }
    void researchStopped() override {}
    bool questionAsked(const QString&) override;
    void logChanged() override;

private:
    void end();
    // The progress line with the phrases gathered so far.
    void showCount(int phrases);
    void print(const QString& text);
    QString line(const QString& phrases) const;

    bool m_quiet;
    bool m_stopOnError;
    bool m_terminal;
    std::function<void()> m_onEnd;
    QString m_term;
    QElapsedTimer m_clock;
    int m_termDone = 0;
    int m_termTotal = 1;
    int m_loaded = 0;
    bool m_resultPageFailed = false;
    bool m_stopped = false;
    bool m_lineOpen = false;
    QString m_lastAddress;
    QList<PageFailure> m_failures;
    const ResearchLog* m_log = nullptr;
    qsizetype m_logCounted = 0;
    QList<ResearchLog::Entry> m_failedRequests;
};
