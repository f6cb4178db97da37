/*
 * Builds a walk from a plan's template and a term, then steps it one query at a time. next() sets
 * the current query and clears the answers of the last one, read() parses a body into a pending
 * answer, and take() or replay() commits an answer to the planner and the weights. Per query the
 * order is next, read, take: take commits whatever read left, against the query next() set.
 */
#include "core/research/FeedWalk.h"

#include "core/feeds/SuggestionsReader.h"

std::optional<FeedWalk> FeedWalk::make(const FeedPlan& plan, const QString& term)
{
    std::optional<FeedTemplate> feed = FeedTemplate::parse(plan.templateText);
    if (!feed)
        return std::nullopt;
    QueryPlanner planner({term, plan.patterns, plan.options.depth, plan.options.maxRequests});
    return FeedWalk(plan, std::move(*feed), std::move(planner));
}

FeedWalk::FeedWalk(FeedPlan plan, FeedTemplate feed, QueryPlanner planner)
    : m_plan(std::move(plan)), m_feed(std::move(feed)), m_planner(std::move(planner))
{
}

std::optional<FeedWalk::Query> FeedWalk::next()
{
    // An answer read but never taken is dropped here, and lastAnswer() stays empty until the next
    // take.
    m_read.clear();
    m_last.clear();
    const std::optional<QString> query = m_planner.next();
    if (!query)
        return std::nullopt;
    m_query = *query;
    const std::optional<QUrl> address = m_feed.address(m_query);
    // A query the template cannot address still comes back, with an empty address.
    return Query{m_query, address ? address->toString(QUrl::FullyEncoded) : QString()};
}

std::optional<PageFailure> FeedWalk::read(const QByteArray& body, const QString& address)
{
    QString whyNot;
    std::optional<QStringList> phrases = SuggestionsReader::read(body, &whyNot);
    // A body that cannot be read leaves nothing pending, so a take() after it commits an empty
    // answer and gives 0.
    m_read = phrases ? std::move(*phrases) : QStringList();
    if (phrases)
        return std::nullopt;
    return PageFailure{address, 200, whyNot, PageFailure::Kind::PageNotRead, {}};
}

int FeedWalk::take()
{
    // The pending answer is moved out, so a second take() without a new read commits an empty
    // answer.
    replay(std::exchange(m_read, {}));
    return int(m_last.size());
}

void FeedWalk::replay(const QStringList& answer)
{
    m_last = answer;
    m_planner.answered(m_query, answer);
    m_weights.add(answer);
}
