#include "core/research/ResearchEngine.h"

#include "core/http/ShownAddress.h"
#include "core/research/PageReading.h"
#include "core/research/Pause.h"
#include "core/research/ResearchJournal.h"
#include "core/research/ResearchTexts.h"
#include "core/research/ResearchView.h"
#include "core/research/SearchText.h"
#include "core/session/ResultLists.h"

#include <QDebug>

namespace
{
const QString aboutBlank = QStringLiteral("about:blank");
// An entry without an address is loaded as one that cannot be: it fails like
// any unloadable page instead of leaving the crawl waiting for an event.
const QString noAddress = QStringLiteral("about:no-address");
} // namespace

ResearchEngine::ResearchEngine(PageSource& resultPage, PageSource& subPages, ResultLists& lists,
                               ResearchView& view, Pause pause)
    : m_resultPage(resultPage), m_subPages(subPages), m_lists(lists), m_view(view),
      m_pause(std::move(pause))
{
    m_resultPage.setEvents(this);
    m_subPages.setEvents(this);
    m_retryTimer.setSingleShot(true);
    m_retryTimer.callOnTimeout(&m_retryTimer, [this] { waitTick(); });
}

ResearchEngine::~ResearchEngine()
{
    m_resultPage.setEvents(nullptr);
    m_subPages.setEvents(nullptr);
}

quint64& ResearchEngine::requestsOf(PageSource& source)
{
    return &source == &m_resultPage ? m_resultRequests : m_subPageRequests;
}

void ResearchEngine::request(PageSource& source, const QString& address, const QString& query)
{
    // Whatever was waiting is not asked for again: another request replaces it.
    stopWaiting();
    ++requestsOf(source);
    if (address.isEmpty() || address == aboutBlank) {
        if (m_try.source == &source)
            m_try = {};
    } else {
        m_try = {};
        m_try.source = &source;
        m_try.address = address;
        m_try.query = query;
        m_try.since.start();
    }
    source.navigate(address);
}

bool ResearchEngine::tryAgainLater(PageSource& source, const PageFailure& failure)
{
    if (!RetryPolicy::isBusy(failure.status) || m_try.source != &source)
        return false;
    const std::optional<int> wait =
        m_retry.nextWaitMs(m_try.retries, m_try.waitedMs, failure.retryAfter);
    if (!wait)
        return false;
    // The page is not failed, only postponed.
    source.stop();
    ++m_try.retries;
    m_try.waitedMs += *wait;
    m_retryDeadline.setRemainingTime(*wait);
    waitTick();
    return true;
}

void ResearchEngine::waitTick()
{
    const qint64 left = m_retryDeadline.remainingTime();
    if (left > 0) {
        m_view.serviceBusy(int((left + 999) / 1000));
        // Wake on each whole second left, so the line counts down evenly.
        const qint64 step = left % 1000 == 0 ? 1000 : left % 1000;
        m_retryTimer.start(int(step));
        return;
    }
    m_view.serviceBusy(0);
    if (m_try.source)
        m_try.source->navigate(m_try.address);
}

void ResearchEngine::stopWaiting()
{
    if (!m_retryTimer.isActive())
        return;
    m_retryTimer.stop();
    m_view.serviceBusy(0);
}

void ResearchEngine::logOutcome(PageSource& source, const QString& reached,
                                std::optional<PageFailure> failure, int phrasesRead)
{
    if (m_try.source != &source)
        return;
    const bool resultPage = &source == &m_resultPage;
    // A feed's request asks its query; the result page's address holds the
    // term as typed, unescaped: it is taken as it is.
    const QString term = !m_try.query.isEmpty() ? m_try.query
                         : resultPage           ? m_term
                                                : ResearchLog::termOf(m_try.address);
    m_log.append({withoutUserInfo(m_try.address), m_try.query, resultPage, std::move(failure),
                  withoutUserInfo(reached), m_try.since.elapsed(), phrasesRead, m_try.retries,
                  term});
    m_try = {};
    m_view.logChanged();
}

void ResearchEngine::journalBegin()
{
    if (!m_journal)
        return;
    JournalState state = walkJournal();
    if (!m_walk) {
        state.term = m_term;
        state.resultPhrases = m_lists.phrases().phrases();
        state.resultWeights = m_lists.weights().lines();
        state.subPages = m_lists.subPages().lines();
    }
    QString error;
    if (!m_journal->begin(state, &error))
        qWarning().noquote() << "Cannot write" << m_journal->path() << ":" << error;
}

void ResearchEngine::journalPage(bool loaded, int phrasesFrom, int weightsFrom)
{
    if (!m_journal)
        return;
    JournalState::Page page;
    page.loaded = loaded;
    if (m_walk) {
        // The lists are remade from every answer: the page is its answer.
        page.phrases = loaded ? m_walk->lastAnswer() : QStringList();
    } else {
        page.phrases = m_lists.phrases().phrasesFrom(phrasesFrom);
        page.weights = m_lists.weights().linesFrom(weightsFrom);
    }
    QString error;
    if (!m_journal->pageDone(m_state.subPageIndex, page, &error))
        qWarning().noquote() << "Cannot write" << m_journal->path() << ":" << error;
}

void ResearchEngine::journalEnd()
{
    if (m_journal)
        m_journal->remove();
}

void ResearchEngine::resume(const JournalState& journal)
{
    m_term = journal.term;
    if (!open())
        return;

    m_log.clear();
    m_view.logChanged();
    if (journal.feed)
        return resumeWalk(journal);
    m_walk.reset();
    readPagesOrBodies();
    m_state = State();
    m_state.subPageErrors = journal.failedCount();
    QStringList phrases = journal.resultPhrases;
    QStringList weights = journal.resultWeights;
    for (const JournalState::Page& page : journal.done) {
        phrases += page.phrases;
        weights += page.weights;
    }
    m_lists.phrases().setPhrases(phrases);
    m_lists.weights().setLines(weights);
    m_lists.subPages().setLines(journal.subPages);
    if (m_journal) {
        QString error;
        if (!m_journal->begin(journal, &error))
            qWarning().noquote() << "Cannot write" << m_journal->path() << ":" << error;
    }
    // The displays as the result page left them, then the sub-pages done.
    countPhrases();
    m_view.researchResumed(int(journal.resultPhrases.size()), m_lists.subPages().count(),
                           m_lists.phrases().count());
    m_state.readSubPage = true;
    m_state.subPageIndex = int(journal.done.size());
    crawlStep();
}

void ResearchEngine::pageCompleted(PageSource& source, const QString& address)
{
    // A feed's answer that holds no suggestions fails like a page that did not load.
    if (const std::optional<PageFailure> failure = checkAnswer(source, address))
        return pageFailed(source, *failure);
    if (&source == &m_resultPage)
        resultPageCompleted(address);
    else
        subPageCompleted(address);
}

void ResearchEngine::pageFailed(PageSource& source, const PageFailure& failure)
{
    if (tryAgainLater(source, failure))
        return;
    logOutcome(source, failure.address, failure, 0);
    if (&source == &m_resultPage) {
        // The result page is read once per request: nothing follows its failure.
        resultPageFailed();
        return;
    }
    const quint64 requests = requestsOf(source);
    subPageFailed();
    // The crawl moves on past the failed page as past one with nothing to read,
    // unless the question's answer asked the source for another page meanwhile.
    if (requestsOf(source) == requests)
        subPageCompleted(failure.address);
}

void ResearchEngine::countPhrases()
{
    m_counter = QString::number(m_lists.phrases().count());
}

bool ResearchEngine::open()
{
    if (!isSearchTextUsable(m_term))
        return false;
    m_view.researchStarted(m_term);
    return true;
}

void ResearchEngine::start()
{
    if (open())
        requestResultPage();
}

void ResearchEngine::requestResultPage()
{
    m_state.subPageErrors = 0;
    m_log.clear();
    m_view.logChanged();
    m_lists.phrases().clear();
    m_lists.weights().clear();
    m_lists.subPages().clear();
    m_state.subPageIndex = 0;
    const QString address = m_source.isBuiltIn()
                                ? ResearchTexts::resultPageAddress(m_serviceHost, m_term)
                                : beginWalk();
    readPagesOrBodies();
    m_state.mainPagePending = true;
    m_view.resultPageRequested();
    request(m_resultPage, address, m_walk ? m_walk->query() : QString());
}

void ResearchEngine::reset()
{
    stopWaiting();
    journalEnd();
    m_view.loadingEnded(false);
    // A sort that fails must not keep Reset from bringing the window back to idle.
    m_lists.finish();
    m_resultPage.stop();
    m_subPages.stop();
    // The research ends here for good: the blank page that follows is no result page.
    m_state.mainPagePending = false;
    request(m_resultPage, aboutBlank);
    request(m_subPages, aboutBlank);
    m_view.researchStopped();
}

void ResearchEngine::resultPageCompleted(const QString& address)
{
    if (!m_state.mainPagePending)
        return;
    m_state.mainPagePending = false;
    int phrasesRead = 0;
    if (m_walk) {
        phrasesRead = takeAnswer();
    } else {
        const HtmlDocument& page = m_resultPage.document();
        PageReading::appendPairs(page, m_lists.phrases(), m_lists.weights());
        m_lists.subPages().appendAll(PageReading::linkAddresses(page));
        phrasesRead = m_lists.phrases().count();
    }
    logOutcome(m_resultPage, address, std::nullopt, phrasesRead);
    journalBegin();
    m_state.readSubPage = true;
    countPhrases();
    // A feed's later queries are the sub-pages: those known so far.
    m_view.resultPageRead(m_lists.phrases().count(),
                          m_walk ? m_walk->waiting() : m_lists.subPages().count());
    m_state.subPageIndex = 0;
    handOver();
}

void ResearchEngine::handOver()
{
    // After a Reset the sub-page source sits at the blank page: the result page
    // is then asked for once more before the crawl begins.
    if (m_subPages.location() == aboutBlank) {
        request(m_subPages, QString());
        requestResultPage();
    } else {
        crawlStep();
    }
}

void ResearchEngine::resultPageFailed()
{
    m_state.mainPagePending = false;
    journalEnd();
    m_view.loadingEnded(false);
    m_lists.finish();
    m_view.failureTold(ResearchTexts::resultPageFailed);
}

void ResearchEngine::crawlStep()
{
    m_state.crawlRunning = true;
    if (m_walk && askNextQuery())
        return;
    TextList& subPages = m_lists.subPages();
    const int n = subPages.count();
    if (!m_walk && m_state.subPageIndex <= n - 1) {
        const QString address = subPages.at(m_state.subPageIndex);
        subPages.setSelectedIndex(m_state.subPageIndex);
        m_view.subPageRequested(m_state.subPageIndex);
        m_state.readSubPage = true;
        request(m_subPages, address.isEmpty() ? noAddress : address);
        return;
    }
    m_state.readSubPage = false;
    journalEnd();
    m_view.loadingEnded(true);
    m_lists.finish();
    // Every entry was requested; the ones that did not fail loaded.
    m_view.researchFinished(
        m_state.subPageErrors > 0
            ? ResearchTexts::partialSummary(m_counter, n, m_state.subPageErrors)
            : ResearchTexts::finishedSummary(m_counter, n - m_state.subPageErrors));
}

void ResearchEngine::subPageCompleted(const QString& address)
{
    if (address == aboutBlank)
        return;
    // Reading the page, noting it and showing it is part of the pause that follows.
    const qint64 read = monotonicNs();
    m_view.subPageAnswered(m_lists.subPages().selectedIndex());
    if (!m_state.crawlRunning)
        return;
    const int phrasesFrom = m_lists.phrases().count();
    const int weightsFrom = m_lists.weights().count();
    if (m_state.readSubPage && m_walk) {
        logOutcome(m_subPages, address, std::nullopt, takeAnswer());
    } else if (m_state.readSubPage) {
        PageReading::appendPairs(m_subPages.document(), m_lists.phrases(), m_lists.weights());
        logOutcome(m_subPages, address, std::nullopt, m_lists.phrases().count() - phrasesFrom);
    }
    journalPage(m_state.readSubPage, phrasesFrom, weightsFrom);
    countPhrases();
    m_view.phrasesGathered(m_lists.phrases().count());
    if (m_pause)
        m_pause(m_pauseMs, read);
    nextSubPage();
}

void ResearchEngine::nextSubPage()
{
    ++m_state.subPageIndex;
    crawlStep();
}

void ResearchEngine::subPageFailed()
{
    m_state.readSubPage = false;
    ++m_state.subPageErrors;
    if (m_autoSkip)
        return;
    if (m_view.questionAsked(ResearchTexts::subPageFailed))
        return;
    journalEnd();
    m_view.loadingEnded(false);
    m_lists.finish();
    m_view.researchFinished(
        ResearchTexts::cancelSummary(m_counter, m_state.subPageIndex + 1, m_state.subPageErrors));
    m_state.readSubPage = false;
    m_state.crawlRunning = false;
}
