// Whole researches run by the engine alone: scripted page sources answer from
// tables, a recording view notes what would be shown, the pause records.
#include "core/html/HtmlDocument.h"
#include "core/research/PageSource.h"
#include "core/research/ResearchEngine.h"
#include "core/research/ResearchTexts.h"
#include "core/research/ResearchView.h"
#include "core/results/ResultOps.h"
#include "core/session/ResultLists.h"
#include "support/EngineFixture.h"
#include "support/GridLines.h"

#include <QHash>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

// WordLists is registered as a metatype so that wordListsAtTheFinish_data can use it as a column
// type and wordListsAtTheFinish can fetch it with QFETCH.
Q_DECLARE_METATYPE(WordLists)

namespace
{

// Reset loads this address into both page sources, and resetAtEachMoment checks that it is the
// last request each source received.
const QString blank = u"about:blank"_s;
using namespace ScriptedSite;

// Keeps only addresses that begin with "http", so placeholders such as about:blank or
// about:no-address that the engine sends drop out. An empty list gives an empty list.
QStringList httpOnly(const QStringList& addresses)
{
    QStringList out;
    for (const QString& address : addresses) {
        if (address.startsWith(u"http"_s))
            out.append(address);
    }
    return out;
}

// The closing box of the red car research: six phrases gathered in all and three sub-pages
// downloaded. It is shared by finishedCrawl and resetAtEachMoment.
const QString finished3 =
    u"tell: RESEARCH ACTION FINISHED.\n\r Results found: 6\n\r\n\r Sub-results downloaded: 3"_s;

} // namespace

// init gives each slot, and each data row, a fresh EngineFixture, and cleanup drops it, so
// scripted pages, the recorded log and engine state never carry over.
class TestResearchEngine : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void finishedCrawl();
    void blankTermDoesNothing();
    void failedResultPage();
    void failedSubPages_data();
    void failedSubPages();
    void resetAtEachMoment_data();
    void resetAtEachMoment();
    void invalidWeightLeavesGridUnsorted();
    void wordListsAtTheFinish_data();
    void wordListsAtTheFinish();

private:
    // Pages answer through the event loop, so tests wait on settled() with QTRY_VERIFY rather than
    // checking right after start.
    void start(const QString& term) { f->start(term); }
    bool settled() const { return f->settled(); }

    std::unique_ptr<EngineFixture> f;
};

void TestResearchEngine::init()
{
    f = std::make_unique<EngineFixture>();
    // A 7 ms pause keeps the crawl quick, and it shows up as "pause 7" after each sub-page in
    // finishedCrawl's log.
    f->engine.setPauseMs(7);

    // As finishedCrawl shows, this gives a result page with red car and red cars and three links.
    // Sub-page 0 adds tea cups and Red Car, sub-page 1 adds blue car and sub-page 2 adds tea pot.
    addRedCar(f->resultSource, f->subSource);
    // This result page holds one phrase, and its middle link has no scripted page, so exactly that
    // sub-page fails.
    f->resultSource.pages[resultAddress(u"with failure"_s)] =
        page({u"Count"_s, u"120"_s, u"red car"_s},
             {subAddress(0), u"http://sub.test/missing"_s, subAddress(2)});
    // The first link is an empty string, which the engine sends to the sub source as
    // about:no-address, where it fails.
    f->resultSource.pages[resultAddress(u"empty address"_s)] =
        page({u"Count"_s, u"120"_s, u"red car"_s}, {QString(), subAddress(1)});
}

void TestResearchEngine::cleanup()
{
    f.reset();
}

void TestResearchEngine::finishedCrawl()
{
    start(u"red car"_s);
    QTRY_VERIFY(settled());
    QCOMPARE(f->resultSource.asked, QStringList{resultAddress(u"red car"_s)});
    QCOMPARE(f->subSource.asked, (QStringList{subAddress(0), subAddress(1), subAddress(2)}));
    // Phrases stay in the order they were gathered, including red car and Red Car, and weights
    // line up with them position by position.
    QCOMPARE(f->lists.phrases().phrases(),
             (QStringList{u"red car"_s, u"red cars"_s, u"tea cups"_s, u"Red Car"_s, u"blue car"_s,
                          u"tea pot"_s}));
    QCOMPARE(f->lists.weights().lines(),
             (QStringList{u"120"_s, u"40"_s, u"30"_s, u"5"_s, u"70"_s, u"2"_s}));
    // Six phrases give five grid lines: Red Car, which differs from red car only in case, gets no
    // line of its own. The rest are sorted by weight from 120 down to 2.
    QCOMPARE(f->lists.grid().lines(),
             (QStringList{u"120=red car"_s, u"70=blue car"_s, u"40=red cars"_s, u"30=tea cups"_s,
                          u"2=tea pot"_s}));
    QCOMPARE(f->lists.sorted().lines(), f->lists.grid().lines());
    // Once the crawl is over, the sub-page selection rests on the last of the three links.
    QCOMPARE(f->lists.subPages().selectedIndex(), 2);
    QCOMPARE(f->view.log,
             (QStringList{u"started red car"_s, u"result page requested"_s,
                          u"result page read: 2 phrases, 3 sub-pages"_s,
                          // Each sub-page: requested, answered, counted, then the pause.
                          u"sub-page 0 requested"_s, u"sub-page 0 answered"_s, u"phrases 4"_s,
                          u"pause 7"_s, u"sub-page 1 requested"_s, u"sub-page 1 answered"_s,
                          u"phrases 5"_s, u"pause 7"_s, u"sub-page 2 requested"_s,
                          u"sub-page 2 answered"_s, u"phrases 6"_s, u"pause 7"_s,
                          // The end.
                          u"loading complete"_s, finished3}));
    // After a finished crawl, crawlRunning stays true and subPageIndex sits one past the last link
    // (3 for three links). Only the "asked, No" row of failedSubPages ends with crawlRunning
    // false.
    const ResearchEngine::State& state = f->engine.state();
    QVERIFY(!state.mainPagePending);
    QVERIFY(state.crawlRunning);
    QVERIFY(!state.readSubPage);
    QCOMPARE(state.subPageIndex, 3);
    QCOMPARE(state.subPageErrors, 0);
}

void TestResearchEngine::blankTermDoesNothing()
{
    // A term of blanks and a tab is refused before anything is shown or requested, so the checks
    // need no wait.
    start(u" \t "_s);
    QVERIFY(f->view.log.isEmpty());
    QVERIFY(f->resultSource.asked.isEmpty());
}

void TestResearchEngine::failedResultPage()
{
    // This stale line shows that a failed result page empties the grid instead of leaving the
    // previous research's lines in place.
    f->lists.grid().setLines({u"1=old"_s});
    // No page is scripted for "unknown", so the result source fails and no sub-page is ever asked
    // for.
    start(u"unknown"_s);
    QTRY_VERIFY(settled());
    QCOMPARE(f->view.log.mid(f->view.log.size() - 2),
             (QStringList{u"loading ended"_s, u"warn: "_s + ResearchTexts::resultPageFailed}));
    QCOMPARE(f->lists.grid().lineCount(), 0);
    QVERIFY(f->subSource.asked.isEmpty());
    QVERIFY(!f->engine.state().mainPagePending);
}

// Each row holds: whether failures are skipped without asking, the view's scripted yes/no answers,
// the term, the sub-page requests expected, the boxes shown, crawlRunning at the end and the
// number of grid lines.
void TestResearchEngine::failedSubPages_data()
{
    QTest::addColumn<bool>("autoSkip");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QString>("term");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<bool>("crawlRunning");
    QTest::addColumn<int>("gridLines");

    const QString question = u"asked: "_s + ResearchTexts::subPageFailed;
    // %1 is the number of phrases gathered and %2 the number of links. For "with failure" that is
    // 1 from the result page, 2 from sub-page 0 and 1 from sub-page 2, so 4, with 3 links.
    const QString partial = u"tell: Research Action Finished But Some Results Not Found.\n\r\n\r "
                            u"Current results found: %1\n\r\n\r Sub-pages for research term: "
                            u"%2\n\r\n\r Sub-results not found: 1\n\rYow may use currently "
                            u"found terms or restart the research"_s;
    const QStringList all{subAddress(0), u"http://sub.test/missing"_s, subAddress(2)};
    // With AutoSkip the failed link is passed over without a question, and sub-page 2 is still
    // requested.
    QTest::newRow("AutoSkip") << true << QList<bool>{} << u"with failure"_s << all
                              << QStringList{partial.arg(4).arg(3)} << true << 3;
    // Answering yes has the same outcome as AutoSkip, but the question box comes first.
    QTest::newRow("asked, Yes") << false << QList<bool>{true} << u"with failure"_s << all
                                << QStringList{question, partial.arg(4).arg(3)} << true << 3;
    // Answering no cancels the crawl, so sub-page 2 is never requested. Three phrases give two
    // grid lines, since Red Car gets no line, and crawlRunning ends false.
    QTest::newRow("asked, No")
        << false << QList<bool>{false} << u"with failure"_s << all.mid(0, 2)
        << QStringList{question,
                       u"tell: Download Action Canceled But Some Results Found.\n\r\n\r Current "
                       u"results found: 3\n\r\n\r Sub-pages for research term processed: "
                       u"2\n\r\n\r Sub-pages not found: 1\n\r\n\rHowever, you may use only "
                       u"these currently found terms or restart the research"_s}
        << false << 2;
    // The empty link is the one error. Sub-page 1's blue car joins the result page's red car,
    // giving 2 phrases from 2 links.
    QTest::newRow("link without address") << true << QList<bool>{} << u"empty address"_s
                                          << QStringList{u"about:no-address"_s, subAddress(1)}
                                          << QStringList{partial.arg(2).arg(2)} << true << 2;
}

void TestResearchEngine::failedSubPages()
{
    QFETCH(bool, autoSkip);
    QFETCH(QList<bool>, answers);
    QFETCH(QString, term);
    QFETCH(QStringList, asked);
    QFETCH(QStringList, boxes);
    QFETCH(bool, crawlRunning);
    QFETCH(int, gridLines);
    f->engine.setAutoSkip(autoSkip);
    f->view.answers = answers;
    start(term);
    // Waits until the last box is the closing "tell:" box and the progress view has closed, so
    // boxes are compared only once the research has reported its end.
    QTRY_VERIFY(settled() && !f->view.progressOpen && !f->view.boxes().isEmpty() &&
                f->view.boxes().last().startsWith(u"tell: "_s));
    QTRY_VERIFY(settled());
    QCOMPARE(f->subSource.asked, asked);
    QCOMPARE(f->view.boxes(), boxes);
    // Every row has exactly one failed link, and the empty address counts as one.
    QCOMPARE(f->engine.state().subPageErrors, 1);
    QCOMPARE(f->engine.state().crawlRunning, crawlRunning);
    QVERIFY(!f->engine.state().readSubPage);
    // Whatever was gathered went through the finishing sequence.
    QCOMPARE(f->lists.grid().lineCount(), gridLines);
}

// Each row pairs a moment for the reset with the grid lines it leaves. Nothing is merged while the
// result page is pending. Four phrases are merged once sub-page 0 has answered, giving 3 lines
// without Red Car. A finished research leaves 5.
void TestResearchEngine::resetAtEachMoment_data()
{
    QTest::addColumn<QString>("moment");
    QTest::addColumn<int>("gridLines");
    QTest::newRow("during the result page") << u"result page"_s << 0;
    QTest::newRow("between sub-pages") << u"sub-pages"_s << 3;
    QTest::newRow("while idle") << u"idle"_s << 5;
}

void TestResearchEngine::resetAtEachMoment()
{
    QFETCH(QString, moment);
    QFETCH(int, gridLines);
    if (moment == u"result page"_s) {
        // A held address is never answered, so reset comes while the single result page request is
        // still pending.
        f->resultSource.held.insert(resultAddress(u"red car"_s));
        start(u"red car"_s);
        QCOMPARE(f->resultSource.asked.size(), 1);
    } else if (moment == u"sub-pages"_s) {
        // Holding sub-page 1 stops the crawl after sub-page 0 has answered. Two sub-page requests
        // mean the held one is in flight.
        f->subSource.held.insert(subAddress(1));
        start(u"red car"_s);
        QTRY_COMPARE(f->subSource.asked.size(), 2);
    } else {
        start(u"red car"_s);
        QTRY_VERIFY(settled());
    }
    // Held addresses are released and the log is cleared, so only what reset itself shows and
    // requests is compared below.
    f->resultSource.held.clear();
    f->subSource.held.clear();
    f->view.log.clear();

    // Reset ends loading, shows "stopped", sends the blank address to both sources, and still
    // merges whatever was gathered into the grid.
    f->engine.reset();
    QCOMPARE(f->view.log, (QStringList{u"loading ended"_s, u"stopped"_s}));
    QCOMPARE(f->resultSource.asked.last(), blank);
    QCOMPARE(f->subSource.asked.last(), blank);
    QCOMPARE(f->lists.grid().lineCount(), gridLines);
    QVERIFY(!f->engine.state().mainPagePending);
    // The blank pages that follow start nothing and show nothing.
    const qsizetype resultAsked = f->resultSource.asked.size();
    const qsizetype subAsked = f->subSource.asked.size();
    QTRY_VERIFY(settled());
    QCOMPARE(f->resultSource.asked.size(), resultAsked);
    QCOMPARE(f->subSource.asked.size(), subAsked);
    QCOMPARE(f->view.log.size(), 2);

    // The next research asks for its result page twice, then crawls as usual.
    f->resultSource.asked.clear();
    f->subSource.asked.clear();
    f->view.log.clear();
    start(u"red car"_s);
    QTRY_VERIFY(settled() && !f->view.progressOpen);
    QCOMPARE(f->resultSource.asked, QStringList(2, resultAddress(u"red car"_s)));
    // The sub source likewise receives an empty address before sub-page 0 in this second research.
    QCOMPARE(f->subSource.asked,
             (QStringList{QString(), subAddress(0), subAddress(1), subAddress(2)}));
    QCOMPARE(f->view.boxes(), QStringList{finished3});
    QCOMPARE(f->lists.grid().lineCount(), 5);
}

void TestResearchEngine::invalidWeightLeavesGridUnsorted()
{
    // The header is followed by pairs (12,a), (lots,b), (90,c), so "lots" lands where a weight
    // belongs and cannot be read as a number.
    f->resultSource.pages[resultAddress(u"lots"_s)] =
        page({u"Count"_s, u"12"_s, u"a"_s, u"lots"_s, u"b"_s, u"90"_s, u"c"_s});
    // A line left from before shows that a grid which cannot be sorted empties the sorted list
    // rather than leaving it stale.
    f->lists.sorted().setLines({u"1=from before"_s});
    start(u"lots"_s);
    QTRY_VERIFY(settled());
    // Merged, but a line without a valid weight keeps the grid in its order.
    QCOMPARE(f->lists.grid().lines(), (QStringList{u"12=a"_s, u"lots=b"_s, u"90=c"_s}));
    QCOMPARE(f->lists.sorted().lineCount(), 0);
    QCOMPARE(f->view.boxes(),
             QStringList{u"tell: RESEARCH ACTION FINISHED.\n\r Results found: 3\n\r\n\r "
                         u"Sub-results downloaded: 0"_s});
    // This page has no links, and httpOnly ignores placeholder addresses, so no web sub-page may
    // have been requested.
    QVERIFY(httpOnly(f->subSource.asked).isEmpty());
}

// Each row holds the word lists (leave-out first, keep-only second), the expected grid, and how
// many grid lines each list removed, as recorded in lastListEffect.
void TestResearchEngine::wordListsAtTheFinish_data()
{
    QTest::addColumn<WordLists>("lists");
    QTest::addColumn<QStringList>("grid");
    QTest::addColumn<QList<int>>("leftOutBy");
    QTest::addColumn<QList<int>>("notKeptBy");
    // Gathered: red car 120, red cars 40, tea cups 30, Red Car 5, blue car 70, tea pot 2.
    QTest::newRow("both empty: the grid as without lists")
        << WordLists{}
        << QStringList{u"120=red car"_s, u"70=blue car"_s, u"40=red cars"_s, u"30=tea cups"_s,
                       u"2=tea pot"_s}
        << QList<int>{} << QList<int>{};
    // "CAR" removes red car and blue car despite the different case, but keeps red cars, so words
    // match whole and ignoring case: 2 removed.
    QTest::newRow("leave out, another case, whole words")
        << WordLists{{u"CAR"_s}, {}}
        << QStringList{u"40=red cars"_s, u"30=tea cups"_s, u"2=tea pot"_s} << QList<int>{2}
        << QList<int>{};
    // Keeping only "red" removes blue car, tea cups and tea pot from the five grid lines: 3
    // removed.
    QTest::newRow("keep only") << WordLists{{}, {u"red"_s}}
                               << QStringList{u"120=red car"_s, u"40=red cars"_s} << QList<int>{}
                               << QList<int>{3};
    // Each count is taken against the whole five-line grid. "tea" alone removes tea cups and tea
    // pot (2), and "car" alone removes red cars, tea cups and tea pot (3). Together two lines
    // remain.
    QTest::newRow("both") << WordLists{{u"tea"_s}, {u"car"_s}}
                          << QStringList{u"120=red car"_s, u"70=blue car"_s} << QList<int>{2}
                          << QList<int>{3};
}

void TestResearchEngine::wordListsAtTheFinish()
{
    QFETCH(WordLists, lists);
    QFETCH(QStringList, grid);
    QFETCH(QList<int>, leftOutBy);
    QFETCH(QList<int>, notKeptBy);
    f->lists.setWordLists(lists);
    start(u"red car"_s);
    QTRY_VERIFY(settled());
    QCOMPARE(f->lists.grid().lines(), grid);
    QCOMPARE(f->lists.sorted().lines(), grid);
    // The lists keep every phrase gathered: only the grid leaves some out.
    QCOMPARE(f->lists.phrases().count(), 6);
    QCOMPARE(f->lists.lastListEffect().lists, lists);
    QCOMPARE(f->lists.lastListEffect().leaveOutRemoved, leftOutBy);
    QCOMPARE(f->lists.lastListEffect().keepOnlyRemoved, notKeptBy);
    // With no lists, the finish must give exactly what GridLines produces from the gathered
    // phrases and weights.
    if (lists == WordLists{}) {
        // Exactly the merge and sort of the gathered lists.
        const auto sorted = GridLines::sortByWeight(
            GridLines::mergeIntoGrid(f->lists.phrases(), f->lists.weights().lines()));
        // sortByWeight gives a result that tests false when it cannot sort. Every gathered weight
        // here is a number, so it must succeed.
        QVERIFY(sorted);
        QCOMPARE(f->lists.grid().lines(), *sorted);
    }
}

// The class is declared in this .cpp, so its moc output is included here. The tests run without a
// GUI application.
QTEST_GUILESS_MAIN(TestResearchEngine)
#include "tst_researchengine.moc"
