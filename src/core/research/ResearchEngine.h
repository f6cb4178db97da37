#pragma once

#include "core/feeds/SourceList.h"
#include "core/research/FeedWalk.h"
#include "core/research/PageSource.h"
#include "core/research/ResearchLog.h"
#include "core/research/RetryPolicy.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

class ResearchJournal;
class ResultLists;
class ResearchView;
struct JournalState;

// One research: the result page for a term from the first page source, then
// every sub-page address it holds from the second, one at a time with a pause
// after each, every page's phrases and weights appended to the result lists;
// then the finishing sequence and a summary. There is no loop: each event of a
// source decides and starts the next load, so the engine runs wherever an
// event loop delivers those events.
//
// Every request goes out through request(), and every outcome comes back
// through one of the two PageSource events, completed or failed, each with its
// address: the places where the requests can be counted, logged or retried. A
// failed sub-page is counted, then passed over as a page with nothing to read. A page the service
// answers "busy" is asked for again after a wait on a timer (RetryPolicy); only when its tries are
// used up does it fail. Each page's outcome goes to the log, and, with a journal set, each sub-page
// done goes to the journal so a research that never ended can be resumed.
//
// A research on a site's suggestion feed (setSource) runs the same way: the
// term's answer takes the result page's place and each later query's answer a
// sub-page's (FeedWalk plans and reads them); the lists hold the weighed
// phrases of every answer so far.
class ResearchEngine : private PageSource::Events
{
public:
    // Waits between two sub-pages, `ms` from when the page was read
    // (monotonicNs()); the windows block the thread, tests record.
    using Pause = std::function<void(quint32 ms, qint64 fromNs)>;

    // What carries over from one research to the next; nothing resets it as a whole.
    struct State {
        // The result page was asked for and is not yet read or failed.
        bool mainPagePending = false;
        // Only while set does a sub-page completion drive the crawl.
        bool crawlRunning = false;
        // The next sub-page completion is read into the lists.
        bool readSubPage = false;
        // The sub-page list entry the next crawl step requests.
        qint32 subPageIndex = 0;
        qint32 subPageErrors = 0;
    };

    ResearchEngine(PageSource& resultPage, PageSource& subPages, ResultLists& lists,
                   ResearchView& view, Pause pause);
    ~ResearchEngine() override;
    ResearchEngine(const ResearchEngine&) = delete;
    ResearchEngine& operator=(const ResearchEngine&) = delete;

    void setServiceHost(const QString& host) { m_serviceHost = host; }
    QString serviceHost() const { return m_serviceHost; }
    // The term as typed; every request for the result page reads it anew.
    void setSearchTerm(const QString& term) { m_term = term; }
    QString searchTerm() const { return m_term; }
    void setPauseMs(quint32 ms) { m_pauseMs = ms; }
    quint32 pauseMs() const { return m_pauseMs; }
    // Failed sub-pages are passed over without asking.
    void setAutoSkip(bool skip) { m_autoSkip = skip; }
    bool autoSkip() const { return m_autoSkip; }

    const State& state() const { return m_state; }

    // Where the researches that follow ask: the built-in service (the default)
    // or a site's feed, with its expansions, asked within the options' depth
    // and requests. A source whose template cannot be used is the built-in
    // service. A research under way keeps its own.
    void setSource(const FeedSource& source, const FeedOptions& options = {});
    void useBuiltInService() { setSource(SourceList().builtIn()); }
    const FeedSource& source() const { return m_source; }
    const FeedOptions& feedOptions() const { return m_feedOptions; }
    // The walk of the newest research on a feed; null for the built-in service.
    const FeedWalk* feedWalk() const { return m_walk ? &*m_walk : nullptr; }

    void setRetryPolicy(const RetryPolicy& policy) { m_retry = policy; }
    const RetryPolicy& retryPolicy() const { return m_retry; }
    // Where the research that runs keeps its journal; none keeps no journal.
    void setJournal(ResearchJournal* journal) { m_journal = journal; }
    // The pages of the newest research.
    const ResearchLog& log() const { return m_log; }
    // A page waits to be asked for again.
    bool isWaiting() const { return m_retryTimer.isActive(); }

    // Goes on with the research a journal recorded: its lists as they were,
    // then the crawl from the first sub-page not done. The term is set to the
    // journal's; nothing happens for a blank one.
    void resume(const JournalState& journal);

    // The research start: nothing happens for a term of blanks only.
    void start();
    // The request step: the lists emptied, the result page asked for.
    void requestResultPage();
    // The crawl step: the next sub-page asked for, or the end of the research.
    void crawlStep();
    // Stops whatever runs and finishes with what was gathered, without a summary.
    void reset();

private:
    void pageCompleted(PageSource& source, const QString& address) override;
    void pageFailed(PageSource& source, const PageFailure& failure) override;

    // A usable term opens the progress window and hides "Get Words!"; false otherwise.
    bool open();
    void request(PageSource& source, const QString& address, const QString& query = {});
    void resultPageCompleted(const QString& address);
    void resultPageFailed();
    void handOver();
    void subPageCompleted(const QString& address);
    // What follows the pause; a pause that returns at once and calls back later
    // would call this.
    void nextSubPage();
    void subPageFailed();
    void countPhrases();

    // The feed's side (ResearchEngine_feed.cpp). Each source reads bodies for
    // a walk and pages otherwise; the address of the term's query.
    QString beginWalk();
    void readPagesOrBodies();
    // A completion that carries no suggestions answer, as the failure to report.
    std::optional<PageFailure> checkAnswer(PageSource& source, const QString& address);
    // The answer counted and the lists made of the weights; gives its phrases.
    int takeAnswer();
    // The next query asked as the next sub-page; false when the walk is done.
    bool askNextQuery();
    void resumeWalk(const JournalState& journal);
    JournalState walkJournal() const;

    // The page whose outcome is awaited: the one the log entry and retries are for.
    struct PageTry {
        PageSource* source = nullptr;
        QString address;
        QString query;
        QElapsedTimer since;
        int retries = 0;
        int waitedMs = 0;
    };
    bool tryAgainLater(PageSource& source, const PageFailure& failure);
    void waitTick();
    void stopWaiting();
    void logOutcome(PageSource& source, const QString& reached, std::optional<PageFailure> failure,
                    int phrasesRead);
    // Counts the requests to a source, so a handler can tell whether it was asked again.
    quint64& requestsOf(PageSource& source);
    void journalBegin();
    void journalPage(bool loaded, int phrasesFrom, int weightsFrom);
    void journalEnd();

    PageSource& m_resultPage;
    PageSource& m_subPages;
    ResultLists& m_lists;
    ResearchView& m_view;
    Pause m_pause;

    State m_state;
    quint32 m_pauseMs = 0;
    bool m_autoSkip = true;
    QString m_serviceHost;
    QString m_term;
    FeedSource m_source = SourceList().builtIn();
    FeedOptions m_feedOptions;
    std::optional<FeedWalk> m_walk;
    // The phrase count as last shown; the summaries read it back.
    QString m_counter = QStringLiteral("0");

    RetryPolicy m_retry;
    PageTry m_try;
    QTimer m_retryTimer;
    QDeadlineTimer m_retryDeadline;
    ResearchLog m_log;
    ResearchJournal* m_journal = nullptr;
    quint64 m_resultRequests = 0;
    quint64 m_subPageRequests = 0;
};
