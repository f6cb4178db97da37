// The engine's side of a research on a site's suggestion feed: the walk begun,
// each answer checked and counted, the next query asked, a journal's walk
// taken up again. The rest of the research (retries, log, pause, questions,
// summaries) is the same as for the built-in service's pages.
#include "core/feeds/SuggestionsReader.h"
#include "core/research/ResearchEngine.h"
#include "core/research/ResearchJournal.h"
#include "core/research/ResearchView.h"
#include "core/session/ResultLists.h"

#include <QDebug>

namespace
{
// As for a sub-page entry without an address: it fails like any unloadable page.
const QString noAddress = QStringLiteral("about:no-address");
const QString aboutBlank = QStringLiteral("about:blank");

QString addressOf(const FeedWalk::Query& query)
{
    return query.address.isEmpty() ? noAddress : query.address;
}
} // namespace

void ResearchEngine::setSource(const FeedSource& source, const FeedOptions& options)
{
    m_source = source.feed() ? source : SourceList().builtIn();
    m_feedOptions = options;
}

QString ResearchEngine::beginWalk()
{
    m_walk = FeedWalk::make({m_source.templateText, m_source.expansions.patterns(), m_feedOptions},
                            m_term);
    // setSource took only a template that reads, and the term asks one query at least.
    const std::optional<FeedWalk::Query> term = m_walk ? m_walk->next() : std::nullopt;
    return term ? addressOf(*term) : noAddress;
}

void ResearchEngine::readPagesOrBodies()
{
    const qint64 bodies = m_walk ? SuggestionsReader::maxBytes : 0;
    m_resultPage.keepBodies(bodies);
    m_subPages.keepBodies(bodies);
}

std::optional<PageFailure> ResearchEngine::checkAnswer(PageSource& source, const QString& address)
{
    if (!m_walk || m_try.source != &source || address == aboutBlank)
        return std::nullopt;
    return m_walk->read(source.body(), address);
}

int ResearchEngine::takeAnswer()
{
    const int phrases = m_walk->take();
    const FeedWeights& weights = m_walk->weights();
    m_lists.phrases().setPhrases(weights.phrases());
    m_lists.weights().setLines(weights.weights());
    return phrases;
}

bool ResearchEngine::askNextQuery()
{
    const std::optional<FeedWalk::Query> query = m_walk->next();
    if (!query)
        return false;
    TextList& asked = m_lists.subPages();
    // The list holds each query's address as it is asked: the sub-pages so far.
    asked.setLines(asked.lines().mid(0, m_state.subPageIndex) << addressOf(*query));
    asked.setSelectedIndex(m_state.subPageIndex);
    m_view.subPageRequested(m_state.subPageIndex);
    m_state.readSubPage = true;
    request(m_subPages, addressOf(*query), query->text);
    return true;
}

JournalState ResearchEngine::walkJournal() const
{
    JournalState state;
    if (!m_walk)
        return state;
    state.term = m_term;
    state.resultPhrases = m_walk->lastAnswer();
    state.feed = m_walk->plan();
    return state;
}

void ResearchEngine::resumeWalk(const JournalState& journal)
{
    m_state = State();
    m_walk = FeedWalk::make(*journal.feed, journal.term);
    readPagesOrBodies();
    m_lists.phrases().clear();
    m_lists.weights().clear();
    m_lists.subPages().clear();
    QStringList asked;
    if (m_walk) {
        // The walk asked again from its answers, without a request.
        if (m_walk->next())
            m_walk->replay(journal.resultPhrases);
        for (const JournalState::Page& page : journal.done) {
            const std::optional<FeedWalk::Query> query = m_walk->next();
            if (!query)
                break;
            asked.append(addressOf(*query));
            if (page.loaded)
                m_walk->replay(page.phrases);
        }
        m_lists.phrases().setPhrases(m_walk->weights().phrases());
        m_lists.weights().setLines(m_walk->weights().weights());
    }
    m_lists.subPages().setLines(asked);
    m_state.subPageErrors = journal.failedCount();
    if (m_journal) {
        QString error;
        if (!m_journal->begin(journal, &error))
            qWarning().noquote() << "Cannot write" << m_journal->path() << ":" << error;
    }
    countPhrases();
    m_view.researchResumed(int(journal.resultPhrases.size()),
                           int(asked.size()) + (m_walk ? m_walk->waiting() : 0),
                           m_lists.phrases().count());
    m_state.readSubPage = true;
    m_state.subPageIndex = int(asked.size());
    if (!m_walk) {
        // A journal whose template no longer reads ends with what it had.
        m_state.subPageIndex = 0;
        m_lists.subPages().clear();
    }
    crawlStep();
}
