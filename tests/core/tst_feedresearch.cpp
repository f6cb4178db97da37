// A research on a site's suggestion feed, run by the engine alone against
// scripted page sources: the weights, the expansions, depth 2 and its limit,
// failed and busy answers, the log and the journal.
#include "core/feeds/FeedTemplate.h"
#include "core/feeds/SuggestionsReader.h"
#include "core/research/ResearchEngine.h"
#include "core/research/ResearchJournal.h"
#include "core/research/ResearchLog.h"
#include "core/session/ResultLists.h"
#include "support/EngineFixture.h"

#include <QTest>

namespace
{

const QString feedTemplate = u"http://feed.test/complete?search={searchTerms}&n={count?}"_s;

// The address the engine asks for a query, fully encoded; scripted bodies are keyed by it and
// asked lists compared against it, so a query with a space such as "tea pot" must give the same
// string on both sides.
QString feedAddress(const QString& query)
{
    return FeedTemplate::parse(feedTemplate)->address(query)->toString(QUrl::FullyEncoded);
}

// As wiki sites answer: the query, the phrases, then descriptions and addresses.
QByteArray answer(const QString& query, const QStringList& phrases)
{
    QByteArray out = "[\"" + query.toUtf8() + "\",[";
    QByteArray descriptions;
    QByteArray addresses;
    for (qsizetype i = 0; i < phrases.size(); ++i) {
        // The separator is empty only before the first item, so all three arrays stay the same
        // length and carry no leading comma.
        const QByteArray sep = i == 0 ? "" : ",";
        out += sep + '"' + phrases.at(i).toUtf8() + '"';
        descriptions += sep + "\"\"";
        addresses += sep + "\"https://wiki.test/" + QUrl::toPercentEncoding(phrases.at(i)) + '"';
    }
    return out + "],[" + descriptions + "],[" + addresses + "]]";
}

FeedSource teaFeed()
{
    // With the built-in sets cleared, only the two user patterns expand the term, giving "tea pot"
    // and "tea cup" in that order.
    ExpansionChoice expansions;
    expansions.sets.clear();
    expansions.userPatterns = {u"{term} pot"_s, u"{term} cup"_s};
    return FeedSource{u"Tea wiki"_s, feedTemplate, expansions};
}

// "tea": the term's answer, one expansion's, and one expansion answering a page.
void addTea(ScriptedSource& results, ScriptedSource& answers)
{
    // The term's answer goes to the result source and the expansions' answers to the sub-page
    // source, the source the engine asks for each.
    results.bodies[feedAddress(u"tea"_s)] =
        answer(u"tea"_s, {u"tea pot"_s, u"tea cup"_s, u"Tea Party"_s});
    answers.bodies[feedAddress(u"tea pot"_s)] =
        answer(u"tea pot"_s, {u"tea pot"_s, u"TEA PARTY"_s});
    // HTML where JSON is expected: this expansion is asked but cannot be read, which
    // weighsEveryAnswer checks in the log.
    answers.bodies[feedAddress(u"tea cup"_s)] = "<html><body>Not here</body></html>";
}

} // namespace

class TestFeedResearch : public QObject
{
    Q_OBJECT
private slots:
    void weighsEveryAnswer();
    void builtInStaysTheDefault();
    void depthAndLimit_data();
    void depthAndLimit();
    void busyAnswerAskedAgain();
    void termFailingEndsTheResearch();
    void journalResumesTheWalk();
};

void TestFeedResearch::weighsEveryAnswer()
{
    EngineFixture f;
    addTea(f.resultSource, f.subSource);
    // Seven makes each logged pause read "pause 7", so the pause lines below are told apart from
    // the rest of the log.
    f.engine.setPauseMs(7);
    f.engine.setSource(teaFeed());
    f.start(u"tea"_s);
    QTRY_VERIFY(f.settled());

    // n - i per answer: tea pot 3 + 2, Tea Party 1 + 1 (spelled as first seen), tea cup 2.
    QCOMPARE(f.lists.grid().lines(),
             (QStringList{u"5=tea pot"_s, u"2=tea cup"_s, u"2=Tea Party"_s}));
    // Only the term goes to the result source; both expansions go to the sub-page source in
    // pattern order, the failing one included.
    QCOMPARE(f.resultSource.asked, QStringList{feedAddress(u"tea"_s)});
    QCOMPARE(f.subSource.asked,
             (QStringList{feedAddress(u"tea pot"_s), feedAddress(u"tea cup"_s)}));
    // Feed bodies are kept by both sources; builtInStaysTheDefault expects none kept for the
    // built-in service.
    QVERIFY(f.resultSource.keptBodies > 0 && f.subSource.keptBodies > 0);
    // One pause after each later request, as after each sub-page.
    QCOMPARE(f.view.log.filter(u"pause"_s), QStringList(2, u"pause 7"_s));
    QCOMPARE(f.view.log.filter(u"sub-page "_s),
             (QStringList{u"sub-page 0 requested"_s, u"sub-page 0 answered"_s,
                          u"sub-page 1 requested"_s, u"sub-page 1 answered"_s}));
    // Two sub-pages are the two expansions, not the three phrases the term's answer held.
    QVERIFY(f.view.log.contains(u"result page read: 3 phrases, 2 sub-pages"_s));
    // The failed "tea cup" answer does not turn the single box into a warning.
    QCOMPARE(f.view.boxes().size(), 1);
    QVERIFY(f.view.boxes().first().startsWith(u"tell: "_s));

    const QList<ResearchLog::Entry>& log = f.engine.log().entries();
    // One entry per request, in the order asked: the term, then each expansion.
    QCOMPARE(log.size(), 3);
    QStringList queries;
    for (const ResearchLog::Entry& entry : log)
        queries << entry.query;
    QCOMPARE(queries, (QStringList{u"tea"_s, u"tea pot"_s, u"tea cup"_s}));
    QVERIFY(log.at(0).resultPage && log.at(0).loaded());
    QCOMPARE(log.at(0).phrasesRead, 3);
    QCOMPARE(log.at(1).phrasesRead, 2);
    QVERIFY(!log.at(2).loaded());
    QCOMPARE(log.at(2).failure->kind, PageFailure::Kind::PageNotRead);
    QVERIFY2(log.at(2).failure->reason.contains(u"JSON"_s), qPrintable(log.at(2).failure->reason));
}

void TestFeedResearch::builtInStaysTheDefault()
{
    EngineFixture f;
    ScriptedSite::addRedCar(f.resultSource, f.subSource);
    f.engine.setSource(teaFeed());
    // Called after setSource, this switches back: the red car site is read instead, nothing is
    // kept and no feed walk exists.
    f.engine.useBuiltInService();
    f.start();
    QTRY_VERIFY(f.settled());
    QCOMPARE(f.resultSource.asked, QStringList{ScriptedSite::resultAddress()});
    QCOMPARE(f.resultSource.keptBodies, 0);
    QCOMPARE(f.engine.feedWalk(), nullptr);
    QCOMPARE(f.lists.grid().lines().size(), 5);
}

void TestFeedResearch::depthAndLimit_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QStringList>("grid");
    // Term "a" answers a b 3, a c 2, a d 1; expansion "a 1" adds A D 2 and a e 1. At depth 1 that
    // is all: a d totals 3 under its first spelling and stays after a b, since ties keep
    // first-seen order.
    QTest::newRow("depth 1") << 1 << 200 << QStringList{u"a"_s, u"a 1"_s}
                             << QStringList{u"3=a b"_s, u"3=a d"_s, u"2=a c"_s, u"1=a e"_s};
    // Depth 2 asks each suggestion of the first answers once, A D being the same as a d; only "a
    // b" answers, adding 2 to a b (5) and a b c at 1, after a e, which was seen earlier. "a b c"
    // is not asked.
    QTest::newRow("depth 2: each suggestion asked once")
        << 2 << 200 << QStringList{u"a"_s, u"a 1"_s, u"a b"_s, u"a c"_s, u"a d"_s, u"a e"_s}
        << QStringList{u"5=a b"_s, u"3=a d"_s, u"2=a c"_s, u"1=a e"_s, u"1=a b c"_s};
    // The limit counts the term and the expansion too, so 3 requests stop after "a b"; the grid
    // still matches the unlimited run because the skipped pages answer nothing.
    QTest::newRow("depth 2 within the limit")
        << 2 << 3 << QStringList{u"a"_s, u"a 1"_s, u"a b"_s}
        << QStringList{u"5=a b"_s, u"3=a d"_s, u"2=a c"_s, u"1=a e"_s, u"1=a b c"_s};
    // A limit of one leaves even the expansion unasked, so only the term's weights 3, 2, 1 remain.
    QTest::newRow("limit of one: the term alone")
        << 2 << 1 << QStringList{u"a"_s} << QStringList{u"3=a b"_s, u"2=a c"_s, u"1=a d"_s};
}

void TestFeedResearch::depthAndLimit()
{
    QFETCH(int, depth);
    QFETCH(int, limit);
    QFETCH(QStringList, asked);
    QFETCH(QStringList, grid);
    EngineFixture f;
    f.resultSource.bodies[feedAddress(u"a"_s)] = answer(u"a"_s, {u"a b"_s, u"a c"_s, u"a d"_s});
    const QHash<QString, QStringList> later{{u"a 1"_s, {u"A D"_s, u"a e"_s}},
                                            {u"a b"_s, {u"a b"_s, u"a b c"_s}}};
    for (auto it = later.cbegin(); it != later.cend(); ++it)
        f.subSource.bodies[feedAddress(it.key())] = answer(it.key(), it.value());
    // Empty answers: asked at depth 2, but adding no phrase.
    for (const QString& empty : {u"a c"_s, u"a d"_s, u"a e"_s})
        f.subSource.bodies[feedAddress(empty)] = answer(empty, {});
    FeedSource source = teaFeed();
    source.expansions.userPatterns = {u"{term} 1"_s};
    f.engine.setSource(source, FeedOptions{depth, limit});
    f.start(u"a"_s);
    QTRY_VERIFY(f.settled());

    QStringList addresses;
    for (const QString& query : asked)
        addresses << feedAddress(query);
    // The term is asked of the result source and every later query of the sub-page source, so the
    // two lists joined give the whole order.
    QCOMPARE(f.resultSource.asked + f.subSource.asked, addresses);
    QCOMPARE(f.lists.grid().lines(), grid);
    QCOMPARE(f.engine.log().entries().size(), asked.size());
}

void TestFeedResearch::busyAnswerAskedAgain()
{
    EngineFixture f;
    addTea(f.resultSource, f.subSource);
    f.engine.setRetryPolicy({20, 600, 3});
    const QString potAddress = feedAddress(u"tea pot"_s);
    // Only the first ask of "tea pot" fails, with HTTP 429; the scripted body answers the next.
    f.subSource.failFirst[potAddress] = {
        PageFailure{{}, 429, u"busy"_s, PageFailure::Kind::HttpStatus, {}}};
    f.engine.setSource(teaFeed());
    f.start(u"tea"_s);
    QTRY_VERIFY(f.settled());
    // Asked twice, the entry counts one retry and loads, and the grid ends as in weighsEveryAnswer
    // with tea pot at 5.
    QCOMPARE(f.subSource.asked.filter(potAddress).size(), 2);
    QCOMPARE(f.engine.log().entries().at(1).retries, 1);
    QVERIFY(f.engine.log().entries().at(1).loaded());
    QCOMPARE(f.lists.grid().lines().first(), u"5=tea pot"_s);
}

void TestFeedResearch::termFailingEndsTheResearch()
{
    EngineFixture f;
    // One byte over the reader's size limit fails the term's answer; its reason states the limit
    // in MiB.
    f.resultSource.bodies[feedAddress(u"tea"_s)] = QByteArray(SuggestionsReader::maxBytes + 1, ' ');
    f.engine.setSource(teaFeed());
    f.start(u"tea"_s);
    QTRY_VERIFY(f.settled());
    // A failed term ends the research: no expansion is asked and the one box is a warning.
    QVERIFY(f.subSource.asked.isEmpty());
    QCOMPARE(f.view.boxes(), QStringList{u"warn: "_s + ResearchTexts::resultPageFailed});
    QVERIFY(f.engine.log().entries().at(0).failure->reason.contains(u"MiB"_s));
}

void TestFeedResearch::journalResumesTheWalk()
{
    // An uninterrupted run, the reference the resumed run must match.
    EngineFixture clean;
    addTea(clean.resultSource, clean.subSource);
    clean.engine.setSource(teaFeed());
    clean.start(u"tea"_s);
    QTRY_VERIFY(clean.settled());

    // Cut short after "tea pot": its answer and the term's are in the journal.
    JournalState journal;
    journal.term = u"tea"_s;
    journal.resultPhrases = {u"tea pot"_s, u"tea cup"_s, u"Tea Party"_s};
    journal.done = {{true, {u"tea pot"_s, u"TEA PARTY"_s}, {}}};
    // The plan carries the template and the resolved patterns, so the resumed engine runs without
    // setSource.
    journal.feed = FeedPlan{feedTemplate, teaFeed().expansions.patterns(), {}};
    // Encoding then parsing must give the journal back unchanged, so a saved journal resumes as
    // this one does.
    QCOMPARE(ResearchJournal::parse(ResearchJournal::encode(journal)), journal);

    EngineFixture resumed;
    addTea(resumed.resultSource, resumed.subSource);
    resumed.engine.resume(journal);
    QTRY_VERIFY(resumed.settled());
    // The term's answer comes from the journal and "tea pot" is done, so only "tea cup" is asked,
    // yet grid and boxes equal the clean run.
    QVERIFY(resumed.resultSource.asked.isEmpty());
    QCOMPARE(resumed.subSource.asked, QStringList{feedAddress(u"tea cup"_s)});
    QCOMPARE(resumed.lists.grid().lines(), clean.lists.grid().lines());
    QCOMPARE(resumed.view.boxes(), clean.view.boxes());
}

QTEST_GUILESS_MAIN(TestFeedResearch)
#include "tst_feedresearch.moc"
