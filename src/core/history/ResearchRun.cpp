#include "core/history/ResearchRun.h"

#include "core/feeds/SourceList.h"
#include "core/research/ResearchEngine.h"
#include "core/research/ResearchJournal.h"

QString ResearchRun::sourceName(const FeedSource& source)
{
    return source.isBuiltIn() ? QStringLiteral("built-in")
                              : (source.name.isEmpty() ? source.templateText : source.name);
}

void ResearchRun::begin(int carriedLoaded, int carriedFailed)
{
    m_complete = false;
    RunRecord run;
    run.started = QDateTime::currentDateTimeUtc();
    run.source = sourceName(m_engine.source());
    run.terms = m_engine.searchTerm();
    run.pauseMs = m_engine.pauseMs();
    run.pagesLoaded = carriedLoaded;
    run.pagesFailed = carriedFailed;
    m_run = std::move(run);
}

void ResearchRun::resultPageRequested()
{
    m_resumedLoaded = 0;
    m_resumedFailed = 0;
    if (!m_run)
        begin(0, 0);
}

void ResearchRun::resuming(const JournalState& journal)
{
    // The result page, then the sub-pages done, as pelikard-cli counts a resumed research.
    m_resumedFailed = journal.failedCount();
    m_resumedLoaded = 1 + int(journal.done.size()) - m_resumedFailed;
}

void ResearchRun::researchResumed()
{
    begin(m_resumedLoaded, m_resumedFailed);
    m_resumedLoaded = 0;
    m_resumedFailed = 0;
}

void ResearchRun::loadingEnded(bool complete)
{
    m_complete = complete;
}

void ResearchRun::researchEnded()
{
    if (!m_run)
        return;
    RunRecord run = std::move(*m_run);
    m_run.reset();
    run.ended = QDateTime::currentDateTimeUtc();
    // Every page of the research has its outcome in the log, a busy page asked
    // again only once: its last try.
    for (const ResearchLog::Entry& entry : m_engine.log().entries())
        ++(entry.loaded() ? run.pagesLoaded : run.pagesFailed);
    run.outcome = m_complete ? QStringLiteral("finished") : QStringLiteral("stopped");
    if (m_ended)
        m_ended(run);
}
