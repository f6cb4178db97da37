#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// The queries one research asks a suggestion feed, handed out one at a time:
// first the term, then the term in each pattern, in order; at depth 2 then
// each suggestion those answers brought, in the order they came. A query is
// asked once (a to z matching A to Z, as phrases merge), and never more than
// the request limit in all.
class QueryPlanner
{
public:
    static constexpr int defaultLimit = 200;

    struct Plan {
        QString term;
        // Patterns with {term} (ExpansionChoice::patterns()).
        QStringList patterns;
        // 1: the term and its expansions; 2: also each suggestion they found.
        int depth = 1;
        int limit = defaultLimit;
    };

    explicit QueryPlanner(Plan plan);

    // The next query to ask; none when all are asked or the limit is reached.
    // A query not answered before the next call counts as answered with nothing.
    std::optional<QString> next();
    // The phrases the feed answered for `query` (one next() gave); a failed
    // request answers nothing.
    void answered(const QString& query, const QStringList& phrases);

    int asked() const { return m_asked; }
    int limit() const { return m_limit; }
    // Queries known to be still to ask, within the limit (more may come from
    // answers at depth 2).
    int waiting() const;
    // True once the limit stopped queries that were still to ask.
    bool limitReached() const;

private:
    // Queues the query at its level (1 or 2) unless it is blank or already queued.
    bool queue(const QString& query, int level);

    int m_depth;
    int m_limit;
    int m_asked = 0;
    QStringList m_queue;
    qsizetype m_nextIndex = 0;
    // Every query queued, by its folded spelling, with its level.
    QHash<QString, int> m_seen;
};
