#pragma once

#include "core/research/PageSource.h"
#include "core/research/ResearchView.h"

#include <QElapsedTimer>
#include <QList>
#include <functional>

// What a research without a window shows: progress on standard error (one
// line that rewrites itself on a terminal, a line per page otherwise,
// nothing when quiet), the pages loaded and failed, each failure kept with
// its reason for the summary. It answers the engine's one question with the
// choice made on the command line.
class CliProgress : public ResearchView
{
public:
    CliProgress(bool quiet, bool stopOnError);

    // Runs when the engine has ended the research of the current term.
    void setOnEnd(std::function<void()> onEnd) { m_onEnd = std::move(onEnd); }
    void beginTerm(const QString& term);

    // From the page sources, before the engine reads the page.
    void pageLoaded(const QString& address);
    void pageFailed(const PageFailure& failure, bool resultPage);

    int pagesLoaded() const { return m_loaded; }
    const QList<PageFailure>& failures() const { return m_failures; }
    bool resultPageFailed() const { return m_resultPageFailed; }
    bool stopped() const { return m_stopped; }
    // The last progress line ended, then the summary.
    void summarize(int phrases);

    void setProgressOpen(bool) override {}
    void researchStarted(const QString&) override {}
    void setStartShown(bool) override {}
    void setBarShown(bool) override {}
    void setBarMaximum(int) override {}
    void setBarPosition(int) override {}
    void fillBar() override {}
    void showSubPageIndex(int) override {}
    void showSubPageCount(int count) override { m_termTotal = count + 1; }
    void showPhraseCount(int) override {}
    void showCounter(const QString& text) override;
    void showLastRequested(const QString&) override {}
    void tell(const QString&) override { end(); }
    void warn(const QString&) override { end(); }
    bool goOnAfterFailure(const QString&) override;

private:
    void end();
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
};
