/*
 * Tests how a research plans the queries it sends to a suggestion feed and how it weighs the
 * answers. Expansions turns named sets and user patterns into query texts. QueryPlanner hands
 * those out one at a time through next() and learns from each through answered(), up to a depth
 * and a query limit. FeedWeights sums the answers' ranks per phrase, and its phrases and weights
 * go on into PhraseList and ResultOps for the merged grid. The drain helper drives a planner the
 * way a research does: ask, answer, and repeat until next() yields nothing.
 */
#include "core/feeds/Expansions.h"
#include "core/feeds/FeedWeights.h"
#include "core/feeds/QueryPlanner.h"
#include "core/results/PhraseList.h"
#include "core/results/ResultOps.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace
{

// Every query the planner hands out, each answered from the table (nothing
// for a query it lacks).
QStringList drain(QueryPlanner& planner, const QHash<QString, QStringList>& answers = {})
{
    // Keeps the order in which next() handed out the queries, since the planner's duplicate and
    // depth rules show up only in that order.
    QStringList asked;
    while (const auto query = planner.next()) {
        asked.append(*query);
        // A query missing from the table is answered with an empty list, so the planner can still
        // mark it done and move on.
        planner.answered(*query, answers.value(*query));
    }
    return asked;
}

} // namespace

// What a research asks a feed, and what it makes of the answers.
class TestFeedPlanning : public QObject
{
    Q_OBJECT
private slots:
    void sets_data();
    void sets();
    void choice();
    void userPatterns_data();
    void userPatterns();

    void plansTheTermThenItsExpansions();
    void depthTwoAsksEachSuggestionOnce();
    void limitStopsTheQueries_data();
    void limitStopsTheQueries();

    void weights();
    void weightsGoThroughTheMerge();
};

// Each row names a set and lists what its patterns give for "tea", in the set's own order. The
// names "Questions" and " prepositions " carry capitals and blanks, and named must still find
// their sets.
void TestFeedPlanning::sets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("expanded"); // for the term "tea"
    QStringList az;
    for (char c = 'a'; c <= 'z'; ++c)
        az.append(u"tea "_s + QChar::fromLatin1(c));
    QTest::newRow("az") << u"az"_s << az;
    QTest::newRow("09") << u"09"_s
                        << QStringList{u"tea 0"_s, u"tea 1"_s, u"tea 2"_s, u"tea 3"_s, u"tea 4"_s,
                                       u"tea 5"_s, u"tea 6"_s, u"tea 7"_s, u"tea 8"_s, u"tea 9"_s};
    QTest::newRow("questions") << u"Questions"_s
                               << QStringList{u"how tea"_s,   u"what tea"_s, u"why tea"_s,
                                              u"where tea"_s, u"when tea"_s, u"which tea"_s,
                                              u"who tea"_s,   u"can tea"_s,  u"are tea"_s,
                                              u"is tea"_s,    u"will tea"_s, u"does tea"_s};
    QTest::newRow("prepositions") << u" prepositions "_s
                                  << QStringList{u"tea for"_s,    u"tea with"_s, u"tea without"_s,
                                                 u"tea to"_s,     u"tea near"_s, u"tea vs"_s,
                                                 u"tea versus"_s, u"tea like"_s, u"tea or"_s,
                                                 u"tea and"_s,    u"tea from"_s, u"tea in"_s};
}

void TestFeedPlanning::sets()
{
    QFETCH(QString, name);
    QFETCH(QStringList, expanded);
    const auto set = Expansions::named(name);
    QVERIFY(set);
    // The name given by nameOf leads back to the same set, so a stored name survives a round trip.
    QCOMPARE(Expansions::named(Expansions::nameOf(*set)), set);
    QStringList applied;
    for (const QString& pattern : Expansions::patternsOf(*set))
        applied.append(Expansions::apply(pattern, u"tea"));
    QCOMPARE(applied, expanded);
}

void TestFeedPlanning::choice()
{
    // A name with a stray character matches no set, so named returns an empty optional.
    QVERIFY(!Expansions::named(u"AZ!"));
    // The default is a to z alone.
    const ExpansionChoice byDefault;
    QCOMPARE(byDefault.patterns(), Expansions::patternsOf(Expansions::Set::AToZ));
    // Sets in the order chosen, then the user's patterns; repeats once.
    ExpansionChoice chosen;
    chosen.sets = {Expansions::Set::Digits, Expansions::Set::Questions};
    chosen.userPatterns = {u"best {term}"_s, u"how {term}"_s, u"no term"_s};
    const QStringList patterns = chosen.patterns();
    // Digits give 10 and Questions give 12. Of the three user patterns only "best {term}" is kept:
    // "how {term}" repeats a question pattern and "no term" lacks {term}. That makes 10 + 12 + 1 =
    // 23.
    QCOMPARE(patterns.size(), 10 + 12 + 1);
    QCOMPARE(patterns.first(), u"{term} 0"_s);
    // The repeated "how {term}" keeps its place as the first question pattern, right after the ten
    // digits, rather than moving to the user's end.
    QCOMPARE(patterns.at(10), u"how {term}"_s);
    QCOMPARE(patterns.last(), u"best {term}"_s);
}

// isPattern asks for the exact, case-sensitive "{term}" together with some text besides blanks.
// apply replaces each "{term}" and leaves the rest as it is, blanks included, even where isPattern
// says no.
void TestFeedPlanning::userPatterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("isPattern");
    QTest::addColumn<QString>("applied"); // to "a b"
    QTest::newRow("prefix") << u"cheap {term}"_s << true << u"cheap a b"_s;
    QTest::newRow("twice") << u"{term} or {term} 2"_s << true << u"a b or a b 2"_s;
    QTest::newRow("no term") << u"cheap"_s << false << u"cheap"_s;
    QTest::newRow("term alone") << u" {term} "_s << false << u" a b "_s;
    QTest::newRow("other case") << u"cheap {Term}"_s << false << u"cheap {Term}"_s;
}

void TestFeedPlanning::userPatterns()
{
    QFETCH(QString, pattern);
    QFETCH(bool, isPattern);
    QFETCH(QString, applied);
    QCOMPARE(Expansions::isPattern(pattern), isPattern);
    QCOMPARE(Expansions::apply(pattern, u"a b"), applied);
}

void TestFeedPlanning::plansTheTermThenItsExpansions()
{
    QueryPlanner planner({u"tea"_s, {u"{term} a"_s, u"best {term}"_s, u"{term} A"_s}, 1, 200});
    // Three queries wait, not four: the term itself, then "tea a" and "best tea". "tea A" folds
    // onto "tea a" and is dropped before it is queued.
    QCOMPARE(planner.waiting(), 3);
    // Answers change nothing at depth 1; "tea A" is "tea a" for the merge.
    QCOMPARE(drain(planner, {{u"tea"_s, {u"tea time"_s}}}),
             (QStringList{u"tea"_s, u"tea a"_s, u"best tea"_s}));
    QCOMPARE(planner.asked(), 3);
    QVERIFY(!planner.limitReached());
    // Once drained, next() keeps returning nothing rather than starting over.
    QVERIFY(!planner.next());
}

void TestFeedPlanning::depthTwoAsksEachSuggestionOnce()
{
    // At depth 2 the answers to first-level queries are queued in the order they arrive, each
    // phrase only once.
    QueryPlanner planner({u"tea"_s, {u"{term} a"_s}, 2, 200});
    const QHash<QString, QStringList> answers{
        {u"tea"_s, {u"tea"_s, u"tea time"_s, u"Tea Party"_s}},
        {u"tea a"_s, {u"tea party"_s, u"tea at five"_s, u"TEA A"_s}},
        // Answers to the second level bring no third.
        {u"tea time"_s, {u"tea time song"_s}},
    };
    // Traced: "tea" was already asked. "tea time" and "Tea Party" come from the answer to "tea".
    // From "tea a", "tea party" and "TEA A" fold onto phrases already seen, so only "tea at five"
    // is new. "tea time song" is never asked.
    QCOMPARE(drain(planner, answers),
             (QStringList{u"tea"_s, u"tea a"_s, u"tea time"_s, u"Tea Party"_s, u"tea at five"_s}));
}

void TestFeedPlanning::limitStopsTheQueries_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("asked");
    QTest::addColumn<bool>("reached");
    // 1 term + 26 expansions, each answering two new phrases: 27 + 54 at depth 2.
    QTest::newRow("default limit") << QueryPlanner::defaultLimit << 81 << false;
    // With limit 40, all 27 first-level queries go out, then 13 of the 54 second-level ones. A
    // limit that exactly covers every query leaves limitReached false, so it turns true only when
    // a query is left unasked. A limit of 0 asks nothing and reports the limit reached.
    QTest::newRow("stops in the second level") << 40 << 40 << true;
    QTest::newRow("stops in the first level") << 5 << 5 << true;
    QTest::newRow("exactly enough") << 81 << 81 << false;
    QTest::newRow("none") << 0 << 0 << true;
}

void TestFeedPlanning::limitStopsTheQueries()
{
    QFETCH(int, limit);
    QFETCH(int, asked);
    QFETCH(bool, reached);
    // ExpansionChoice{} gives the 26 a-to-z patterns, so with "x" itself the first level holds 27
    // queries.
    QueryPlanner planner({u"x"_s, ExpansionChoice{}.patterns(), 2, limit});
    int queries = 0;
    while (const auto query = planner.next()) {
        ++queries;
        // asked() is checked after each next(), so the limit must hold at every step, not just at
        // the end.
        QVERIFY(planner.asked() <= limit);
        // Each query answers with two phrases that are new, so every first-level query adds
        // exactly two queries to the second level. Answers to second-level queries are not queued
        // at depth 2.
        planner.answered(*query, {*query + u" one"_s, *query + u" two"_s});
    }
    QCOMPARE(queries, asked);
    QCOMPARE(planner.asked(), asked);
    QCOMPARE(planner.limitReached(), reached);
    // Reaching the limit also leaves nothing waiting.
    QCOMPARE(planner.waiting(), 0);
}

void TestFeedPlanning::weights()
{
    FeedWeights weights;
    weights.add({u"tea time"_s, u"tea party"_s, u"green tea"_s});
    weights.add({u"Tea Party"_s, u"tea time"_s});
    weights.add({});
    weights.add({u"TEA TIME"_s});
    // n - i per answer, summed; the first spelling stays.
    QCOMPARE(weights.phrases(), (QStringList{u"tea time"_s, u"tea party"_s, u"green tea"_s}));
    // Traced: the first answer gives 3, 2 and 1. The second adds 2 to tea party and 1 to tea time.
    // The empty answer adds nothing, and "TEA TIME" adds 1. That makes tea time 3+1+1 = 5, tea
    // party 2+2 = 4 and green tea 1.
    QCOMPARE(weights.weights(), (QStringList{u"5"_s, u"4"_s, u"1"_s}));
    QCOMPARE(weights.weight(0), 5);
    // Only a to z fold: accented letters stay apart.
    weights.add({u"café"_s, u"CAFÉ"_s});
    // The two spellings of café count as two phrases, so the count goes from 3 to 5.
    QCOMPARE(weights.count(), 5);
    weights.clear();
    QCOMPARE(weights.count(), 0);
    weights.add({u"tea time"_s});
    // After clear the totals start again from zero, so a single answer holding one phrase weighs
    // 1.
    QCOMPARE(weights.weights(), QStringList{u"1"_s});
}

void TestFeedPlanning::weightsGoThroughTheMerge()
{
    // What the research's lists take, merged and sorted as the grid is.
    FeedWeights weights;
    // Traced: b 3, a 2, c 1; then c 2 and A 1; then c 1. The totals are c 4, b 3 and a 3, with "A"
    // folded onto "a".
    weights.add({u"b"_s, u"a"_s, u"c"_s});
    weights.add({u"c"_s, u"A"_s});
    weights.add({u"c"_s});
    PhraseList phrases;
    phrases.appendAll(weights.phrases());
    phrases.checkAll();
    const GridRows merged = ResultOps::mergeIntoGrid(phrases, weights.weights());
    const auto sorted = ResultOps::sortByWeight(merged);
    QVERIFY(sorted);
    // Heaviest phrases come first. b and a tie at 3 and keep the order in which they were first
    // seen, so the tie is not broken alphabetically.
    QCOMPARE(sorted->lines(), (QStringList{u"4=c"_s, u"3=b"_s, u"3=a"_s}));
}

QTEST_GUILESS_MAIN(TestFeedPlanning)
#include "tst_feedplanning.moc"
