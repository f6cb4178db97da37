#pragma once

#include "core/feeds/FeedTemplate.h"
#include "core/feeds/FeedWeights.h"
#include "core/feeds/QueryPlanner.h"
#include "core/research/PageFailure.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// How far a research on a feed goes: the depth of its queries and the most
// requests it sends.
struct FeedOptions {
    // 1: the term and its expansions; 2: also each suggestion those brought.
    int depth = 1;
    int maxRequests = QueryPlanner::defaultLimit;
    bool operator==(const FeedOptions&) const = default;
};

// What a research on a feed asks, enough to ask it again: kept in the journal.
struct FeedPlan {
    QString templateText;
    QStringList patterns;
    FeedOptions options;
    bool operator==(const FeedPlan&) const = default;
};

// One research's walk over a suggestion feed: the planner's queries one at a
// time, each answer read and added to the weights. The engine sends each
// request and hands back its body; it keeps no connection of its own.
class FeedWalk
{
public:
    struct Query {
        QString text;
        // Empty when the template cannot make an address of this query.
        QString address;
    };

    // None when the template cannot be used.
    static std::optional<FeedWalk> make(const FeedPlan& plan, const QString& term);

    // The next query; none when every one was asked or the limit is reached.
    std::optional<Query> next();
    // Reads the answer to the current query. A body that is no suggestions
    // answer gives the failure to report, with the reader's reason.
    std::optional<PageFailure> read(const QByteArray& body, const QString& address);
    // The answer read last counts: its phrases go into the weights (and, at
    // depth 2, the planner). Gives how many it held.
    int take();
    // The phrases of the answer taken for the current query; empty otherwise.
    const QStringList& lastAnswer() const { return m_last; }
    // An answer recorded earlier (a journal's), counted as if just read.
    void replay(const QStringList& answer);

    const FeedPlan& plan() const { return m_plan; }
    const QString& query() const { return m_query; }
    const FeedWeights& weights() const { return m_weights; }
    int asked() const { return m_planner.asked(); }
    // Queries known to be still to ask, within the limit.
    int waiting() const { return m_planner.waiting(); }

private:
    FeedWalk(FeedPlan plan, FeedTemplate feed, QueryPlanner planner);

    FeedPlan m_plan;
    FeedTemplate m_feed;
    QueryPlanner m_planner;
    FeedWeights m_weights;
    QString m_query;
    QStringList m_read;
    QStringList m_last;
};
