/*
 * Hands out a research's queries one at a time from a single growing queue. The constructor queues
 * the term and its pattern expansions at level 1, and next() walks the queue under the request
 * limit. At depth 2, answered() appends each level-1 query's phrases at level 2. m_seen drops
 * repeats by folded spelling and remembers each query's level.
 */
#include "core/feeds/QueryPlanner.h"

#include "core/feeds/Expansions.h"
#include "core/results/PhraseKey.h"

#include <algorithm>

QueryPlanner::QueryPlanner(Plan plan)
    : m_depth(std::clamp(plan.depth, 1, 2)), m_limit(std::max(plan.limit, 0))
{
    queue(plan.term, 1);
    for (const QString& pattern : plan.patterns)
        queue(Expansions::apply(pattern, plan.term), 1);
}

bool QueryPlanner::queue(const QString& query, int level)
{
    if (query.trimmed().isEmpty())
        return false;
    const QString key = PhraseKey::folded(query);
    if (m_seen.contains(key))
        return false;
    m_seen.insert(key, level);
    m_queue.append(query);
    return true;
}

std::optional<QString> QueryPlanner::next()
{
    if (m_asked >= m_limit || m_nextIndex >= m_queue.size())
        return std::nullopt;
    ++m_asked;
    return m_queue.at(m_nextIndex++);
}

void QueryPlanner::answered(const QString& query, const QStringList& phrases)
{
    // Only answers to level-1 queries expand, so level-2 phrases never bring a third level. A
    // query missing from m_seen reads as 0 and is ignored.
    if (m_depth < 2 || m_seen.value(PhraseKey::folded(query)) != 1)
        return;
    for (const QString& phrase : phrases)
        queue(phrase, 2);
}

int QueryPlanner::waiting() const
{
    // Example: 10 queued, 4 handed out, limit 6 with 4 asked gives min(6, 2) = 2.
    return int(std::min<qsizetype>(m_queue.size() - m_nextIndex, m_limit - m_asked));
}

bool QueryPlanner::limitReached() const
{
    return m_asked >= m_limit && m_nextIndex < m_queue.size();
}
