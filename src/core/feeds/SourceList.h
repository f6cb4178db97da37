#pragma once

#include "core/feeds/Expansions.h"
#include "core/feeds/FeedTemplate.h"
#include "core/feeds/QueryPlanner.h"

#include <QList>
#include <QString>
#include <optional>

// Where a research asks for suggestions: the built-in service (its result
// page and sub-pages) or a site's suggestion feed, with the expansions chosen
// for it.
struct FeedSource {
    QString name;
    // The feed's OpenSearch template; empty for the built-in service.
    QString templateText;
    ExpansionChoice expansions;
    // 1: the term and its expansions; 2: also each suggestion they found.
    int depth = 1;
    // Requests one research may send to the feed at most.
    int requestLimit = QueryPlanner::defaultLimit;

    static constexpr int maxDepth = 2;
    static constexpr int maxRequestLimit = 10'000;

    bool isBuiltIn() const { return templateText.isEmpty(); }
    // The feed's template read; none for the built-in service.
    std::optional<FeedTemplate> feed() const;
    bool operator==(const FeedSource&) const = default;
};

// The sources a user can choose from: the built-in service always first (and
// the default), then the feeds, each name once (compared without regard to case),
// and the one the next research asks.
class SourceList
{
public:
    static QString builtInName();

    SourceList();

    int count() const { return int(m_sources.size()); }
    const FeedSource& at(int i) const { return m_sources.at(i); }
    const QList<FeedSource>& sources() const { return m_sources; }
    const FeedSource& builtIn() const { return m_sources.first(); }
    // -1 when no source has that name.
    int indexOf(QStringView name) const;

    // A feed added at the end. False, with the reason, when the name is blank
    // or taken, or the template cannot be used (it must be an absolute http or
    // https address with {searchTerms}); the template is kept as read.
    bool add(FeedSource source, QString* whyNot = nullptr);
    // The feed at i (never the built-in service) replaced, on the same terms.
    bool replace(int i, FeedSource source, QString* whyNot = nullptr);
    // The feed at i removed; the built-in service stays. Removing the chosen
    // source chooses the built-in service.
    bool remove(int i);
    void setBuiltInExpansions(const ExpansionChoice& expansions);
    // The expansions, depth and request limit of any source, the built-in
    // service's included; false, with the reason, for a depth or limit out of range.
    bool setReach(int i, const ExpansionChoice& expansions, int depth, int requestLimit,
                  QString* whyNot = nullptr);

    // The source the next research asks: the built-in service unless another is chosen.
    int chosenIndex() const { return m_chosen; }
    const FeedSource& chosen() const { return m_sources.at(m_chosen); }
    bool choose(int i);

    bool operator==(const SourceList&) const = default;

private:
    bool check(FeedSource& source, int replacing, QString* whyNot) const;
    static bool checkReach(int depth, int requestLimit, QString* whyNot);

    QList<FeedSource> m_sources;
    int m_chosen = 0;
};
