// Busy answers asked again after a wait, and the log of every page, run by the
// engine alone against scripted page sources.
#include "core/research/ResearchEngine.h"
#include "core/research/ResearchLog.h"
#include "core/research/ResearchTexts.h"
#include "core/research/RetryPolicy.h"
#include "core/session/ResultLists.h"
#include "support/EngineFixture.h"

#include <QTest>

namespace
{

using namespace ScriptedSite;

// The failure has an empty first field, the given HTTP status, the text "busy" and an optional
// Retry-After value.
PageFailure busy(int status, const QString& retryAfter = {})
{
    return {{}, status, u"busy"_s, PageFailure::Kind::HttpStatus, retryAfter};
}

// Waits short enough for a test, in the same proportions as the real ones.
RetryPolicy quick()
{
    // As the tests below show, the fields are the first wait, the cap on all waiting and the
    // number of retries: waits of 20, 40 and 80 ms, never more than 600 ms in all.
    return {20, 600, 3};
}

// The grid of the red car research once every sub-page has loaded, as in finishedCrawl.
const QStringList cleanGrid{u"120=red car"_s, u"70=blue car"_s, u"40=red cars"_s, u"30=tea cups"_s,
                            u"2=tea pot"_s};

} // namespace

class TestResearchRetry : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void retryAfterParsed_data();
    void retryAfterParsed();
    void waitsChosen_data();
    void waitsChosen();

    void retryAfterTwoSeconds();
    void busyFourTimes_data();
    void busyFourTimes();
    void retryAfterOfAnHourCut();
    void busyResultPageRetried();
    void stopDuringWait();
    void logListsEveryOutcome();

private:
    bool settled() const { return f->settled(); }
    void start() { f->start(); }
    // Every request containing the address, one entry per try, so the size is the first request
    // plus its retries.
    QStringList askedFor(const QString& address) const
    {
        return f->subSource.asked.filter(address);
    }
    std::unique_ptr<EngineFixture> f;
};

void TestResearchRetry::init()
{
    f = std::make_unique<EngineFixture>();
    addRedCar(f->resultSource, f->subSource);
}

void TestResearchRetry::cleanup()
{
    f.reset();
}

void TestResearchRetry::retryAfterParsed_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<qint64>("ms");
    // -1 marks rows where parseRetryAfter must give no value.
    const qint64 none = -1;
    // Plain seconds, blanks allowed around them, become milliseconds: "7" gives 7000.
    QTest::newRow("seconds") << u"2"_s << qint64(2000);
    QTest::newRow("blanks around") << u" 7 "_s << qint64(7000);
    QTest::newRow("zero") << u"0"_s << qint64(0);
    // All three date forms name 08:49:47, ten seconds after the fixed now of 08:49:37, so each
    // gives 10000 ms.
    QTest::newRow("HTTP date") << u"Sun, 06 Nov 1994 08:49:47 GMT"_s << qint64(10'000);
    QTest::newRow("obsolete date") << u"Sunday, 06-Nov-94 08:49:47 GMT"_s << qint64(10'000);
    QTest::newRow("asctime date") << u"Sun Nov  6 08:49:47 1994"_s << qint64(10'000);
    // A date already past gives a wait of 0, not a negative one.
    QTest::newRow("date past") << u"Sun, 06 Nov 1994 08:49:30 GMT"_s << qint64(0);
    QTest::newRow("negative") << u"-5"_s << none;
    QTest::newRow("garbage") << u"soon"_s << none;
    QTest::newRow("empty") << QString() << none;
}

void TestResearchRetry::retryAfterParsed()
{
    QFETCH(QString, value);
    QFETCH(qint64, ms);
    // A fixed now makes every date row give a fixed difference.
    const QDateTime now(QDate(1994, 11, 6), QTime(8, 49, 37), Qt::UTC);
    const std::optional<qint64> parsed = parseRetryAfter(value, now);
    QCOMPARE(parsed.value_or(-1), ms);
}

void TestResearchRetry::waitsChosen_data()
{
    // Each row holds: retries already done, milliseconds already waited, the Retry-After value,
    // and the next wait under the default policy, or -1 for none.
    QTest::addColumn<int>("retriesDone");
    QTest::addColumn<int>("waitedMs");
    QTest::addColumn<QString>("retryAfter");
    QTest::addColumn<int>("wait");
    // Without Retry-After, waits double from 2 s (2, 4, 8 s), and after three retries none is
    // left, with 14000 ms waited.
    QTest::newRow("first") << 0 << 0 << QString() << 2'000;
    QTest::newRow("second") << 1 << 2'000 << QString() << 4'000;
    QTest::newRow("third") << 2 << 6'000 << QString() << 8'000;
    QTest::newRow("tries used up") << 3 << 14'000 << QString() << -1;
    // Retry-After replaces the doubling. An hour is cut to the 120 s cap, or to the 20000 ms left
    // after 100000 ms waited. With 120000 ms waited, even 1 s is refused.
    QTest::newRow("Retry-After") << 0 << 0 << u"5"_s << 5'000;
    QTest::newRow("an hour, cut to the cap") << 0 << 0 << u"3600"_s << 120'000;
    QTest::newRow("cut to what is left") << 1 << 100'000 << u"3600"_s << 20'000;
    QTest::newRow("nothing left") << 1 << 120'000 << u"1"_s << -1;
}

void TestResearchRetry::waitsChosen()
{
    QFETCH(int, retriesDone);
    QFETCH(int, waitedMs);
    QFETCH(QString, retryAfter);
    QFETCH(int, wait);
    QCOMPARE(RetryPolicy().nextWaitMs(retriesDone, waitedMs, retryAfter).value_or(-1), wait);
}

void TestResearchRetry::retryAfterTwoSeconds()
{
    // failFirst lists the failures given before the page answers normally: one 429 asking for 2 s.
    f->subSource.failFirst[subAddress(1)] = {busy(429, u"2"_s)};
    start();
    // The default policy is used here, so the 2 s wait is real and the timeout is raised to 10 s.
    QTRY_VERIFY_WITH_TIMEOUT(settled() && !f->view.progressOpen, 10'000);
    const QStringList asked = askedFor(subAddress(1));
    QCOMPARE(asked, QStringList(2, subAddress(1)));
    const qsizetype first = f->subSource.asked.indexOf(subAddress(1));
    // askedAtMs holds the time of each request, so the gap from the first try to the retry must be
    // at least the 2 s asked for.
    const qint64 gap = f->subSource.askedAtMs.at(first + 1) - f->subSource.askedAtMs.at(first);
    QVERIFY2(gap >= 2'000, qPrintable(QString::number(gap)));
    QCOMPARE(f->subSource.asked,
             (QStringList{subAddress(0), subAddress(1), subAddress(1), subAddress(2)}));
    QCOMPARE(f->lists.grid().lines(), cleanGrid);
    QCOMPARE(f->view.boxes(),
             QStringList{u"tell: RESEARCH ACTION FINISHED.\n\r Results found: 6\n\r\n\r "
                         u"Sub-results downloaded: 3"_s});
    // The countdown shown starts at 2, passes 1 and ends at 0 once the wait is over.
    QCOMPARE(f->view.busySeconds.first(), 2);
    QVERIFY(f->view.busySeconds.contains(1));
    QCOMPARE(f->view.busySeconds.last(), 0);
    // Entry 0 is the result page and entry 1 sub-page 0, so entry 2 is sub-page 1.
    QCOMPARE(f->engine.log().entries().at(2).retries, 1);
    QCOMPARE(f->engine.log().entries().at(2).outcome(), ResearchLog::loadedOutcome());
}

void TestResearchRetry::busyFourTimes_data()
{
    QTest::addColumn<bool>("autoSkip");
    QTest::addColumn<QStringList>("boxes");
    // Five phrases, because the failed sub-page's blue car is missing, from 3 links.
    const QString partial = u"tell: Research Action Finished But Some Results Not Found.\n\r\n\r "
                            u"Current results found: 5\n\r\n\r Sub-pages for research term: "
                            u"3\n\r\n\r Sub-results not found: 1\n\rYow may use currently "
                            u"found terms or restart the research"_s;
    QTest::newRow("AutoSkip") << true << QStringList{partial};
    QTest::newRow("asked") << false
                           << QStringList{u"asked: "_s + ResearchTexts::subPageFailed, partial};
}

void TestResearchRetry::busyFourTimes()
{
    QFETCH(bool, autoSkip);
    QFETCH(QStringList, boxes);
    f->engine.setRetryPolicy(quick());
    f->engine.setAutoSkip(autoSkip);
    // Four busy answers are one more than the three retries allow, so the page fails for good.
    f->subSource.failFirst[subAddress(1)] = QList<PageFailure>(4, busy(503));
    start();
    QTRY_VERIFY(settled() && !f->view.progressOpen);
    // The first request and three more, then the failure as without retries.
    QCOMPARE(askedFor(subAddress(1)).size(), 4);
    QCOMPARE(f->view.boxes(), boxes);
    QCOMPARE(f->engine.state().subPageErrors, 1);
    const ResearchLog::Entry failed = f->engine.log().entries().at(2);
    QCOMPARE(failed.address, subAddress(1));
    QCOMPARE(failed.outcome(), u"HTTP 503 Service Unavailable"_s);
    QCOMPARE(failed.retries, 3);
    // 20, 40 and 80 ms of waiting at the least.
    QVERIFY(failed.elapsedMs >= 140);
}

void TestResearchRetry::retryAfterOfAnHourCut()
{
    f->engine.setRetryPolicy(quick());
    // The hour is cut to quick()'s 600 ms cap, and that wait shows as 1 second.
    f->subSource.failFirst[subAddress(1)] = {busy(429, u"3600"_s)};
    start();
    QVERIFY(QTest::qWaitFor([this] { return f->engine.isWaiting(); }));
    QCOMPARE(f->view.busySeconds.first(), 1);
    QTRY_VERIFY(settled() && !f->view.progressOpen);
    QCOMPARE(askedFor(subAddress(1)).size(), 2);
    const ResearchLog::Entry entry = f->engine.log().entries().at(2);
    QCOMPARE(entry.outcome(), ResearchLog::loadedOutcome());
    // The elapsed time includes the 600 ms wait, but not the hour asked for.
    QVERIFY(entry.elapsedMs >= 600);
    QVERIFY(entry.elapsedMs < 60'000);
    QCOMPARE(f->lists.grid().lines(), cleanGrid);
}

void TestResearchRetry::busyResultPageRetried()
{
    f->engine.setRetryPolicy(quick());
    // Two busy answers and then the page: three requests, and two retries in log entry 0.
    f->resultSource.failFirst[resultAddress()] = {busy(503), busy(429)};
    start();
    QTRY_VERIFY(settled() && !f->view.progressOpen);
    QCOMPARE(f->resultSource.asked, QStringList(3, resultAddress()));
    QCOMPARE(f->lists.grid().lines(), cleanGrid);
    QCOMPARE(f->engine.log().entries().first().retries, 2);
}

void TestResearchRetry::stopDuringWait()
{
    // A first wait of 150 ms is long enough for the test to catch the engine while it waits.
    f->engine.setRetryPolicy({150, 600, 3});
    f->subSource.failFirst[subAddress(1)] = {busy(429)};
    start();
    QVERIFY(QTest::qWaitFor([this] { return f->engine.isWaiting(); }));
    const qsizetype asked = f->subSource.asked.size();
    // Reset ends the wait at once: the countdown drops to 0 and the blank address is sent.
    f->engine.reset();
    QVERIFY(!f->engine.isWaiting());
    QCOMPARE(f->view.busySeconds.last(), 0);
    QCOMPARE(f->subSource.asked.last(), u"about:blank"_s);
    // Well past the wait: nothing more was asked for.
    QTest::qWait(450);
    // The blank address is the only request added since reset.
    QCOMPARE(f->subSource.asked.size(), asked + 1);
    QVERIFY(f->view.startShown);
}

void TestResearchRetry::logListsEveryOutcome()
{
    using Kind = PageFailure::Kind;
    // One failure of each kind, with the outcome text the log must show for it.
    const struct {
        PageFailure failure;
        QString outcome;
    } kinds[] = {
        {{{}, 404, {}, Kind::HttpStatus, {}}, u"HTTP 404 Not Found"_s},
        {{{}, 503, {}, Kind::HttpStatus, {}}, u"HTTP 503 Service Unavailable"_s},
        {{{}, 0, {}, Kind::Timeout, {}}, u"timeout"_s},
        {{{}, 0, {}, Kind::ConnectionRefused, {}}, u"connection refused"_s},
        {{{}, 0, {}, Kind::HostNotFound, {}}, u"host not found"_s},
        {{{}, 200, {}, Kind::TooLarge, {}}, u"too large"_s},
        {{{}, 302, {}, Kind::RedirectRefused, {}}, u"redirect refused"_s},
        {{{}, 0, {}, Kind::NotWebAddress, {}}, u"not a web address"_s},
        {{{}, 0, {}, Kind::ProxyRefused, {}}, u"proxy refused"_s},
        {{{}, 0, {}, Kind::ProxyUnreachable, {}}, u"proxy not reached"_s},
    };
    // Waits of 1 ms capped at 5 ms let the 503 use its retries quickly.
    f->engine.setRetryPolicy({1, 5, 3});
    QStringList links{subAddress(0)};
    for (const auto& kind : kinds) {
        // Each failing address carries its position in links, so the first is /fails/1.
        const QString address = u"http://sub.test/fails/%1"_s.arg(links.size());
        links.append(address);
        f->subSource.failures[address] = kind.failure;
    }
    f->resultSource.pages[resultAddress()] = page({u"Count"_s, u"120"_s, u"red car"_s}, links);
    start();
    QTRY_VERIFY_WITH_TIMEOUT(settled() && !f->view.progressOpen, 10'000);

    const QList<ResearchLog::Entry>& entries = f->engine.log().entries();
    // One entry per link, plus entry 0 for the result page.
    QCOMPARE(entries.size(), links.size() + 1);
    QCOMPARE(entries.at(0).address, resultAddress());
    QCOMPARE(entries.at(0).phrasesRead, 1);
    QCOMPARE(entries.at(1).address, subAddress(0));
    QCOMPARE(entries.at(1).outcome(), u"loaded"_s);
    QCOMPARE(entries.at(1).phrasesRead, 2);
    for (qsizetype i = 0; i < qsizetype(std::size(kinds)); ++i) {
        const ResearchLog::Entry& entry = entries.at(i + 2);
        QCOMPARE(entry.address, links.at(i + 1));
        QCOMPARE(entry.outcome(), kinds[i].outcome);
        QVERIFY(!entry.loaded());
        QCOMPARE(entry.phrasesRead, 0);
        // The 503 is asked again until the cap of waiting is used up.
        QCOMPARE(entry.retries > 0, kinds[i].failure.status == 503);
    }
    // Only the ten failing links count as failures; the result page and sub-page 0 loaded.
    QCOMPARE(f->engine.log().failures().size(), qsizetype(std::size(kinds)));
    const QStringList lines = f->engine.log().text().split(u'\n');
    QCOMPARE(lines.first(), u"Address\tTerm\tOutcome\tTime (ms)\tPhrases\tRetries"_s);
    // The sub-page addresses here name no term.
    QVERIFY(lines.at(3).startsWith(links.at(1) + u"\t\tHTTP 404 Not Found\t"_s));
    // The summary box keeps its text.
    QVERIFY(f->view.boxes().last().contains(u"Sub-results not found: 10"_s));
}

// The class is declared in this .cpp, so its moc output is included here. The tests run without a
// GUI application.
QTEST_GUILESS_MAIN(TestResearchRetry)
#include "tst_researchretry.moc"
