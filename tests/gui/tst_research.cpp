/*
 * Runs research sessions of the main form against SuggestionSite, a local scripted HTTP server,
 * and checks the requests it receives, the phrases and grid that result, the progress window and
 * the message boxes. A research asks for the result page of a term, reads weight and phrase cells
 * from it, then follows each link on it as a sub-page and merges all phrases in the finishing
 * sequence. initTestCase registers the pages once for the whole run; init builds fresh windows
 * pointed at the server with a 1 ms pause, and cleanup destroys them. Tests begin a research with
 * start, wait on idle, and script answers through MessageBox.
 */
#include "core/research/ResearchJournal.h"
#include "core/research/ResearchLog.h"
#include "core/research/ResearchTexts.h"
#include "core/results/GridTable.h"
#include "core/results/PhraseList.h"
#include "core/results/TextList.h"
#include "gui/main/ResearchScreen.h"
#include "gui/widgets/FourDigitDisplay.h"
#include "gui/widgets/GradientProgress.h"
#include "gui/windows/ResearchLogWindow.h"
#include "gui/windows/Windows.h"
#include "net/PageLoader.h"
#include "support/GuiTestMain.h"
#include "support/MenuText.h"
#include "support/ScriptedServer.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableWidget>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace
{

// The result page's path; its query carries the term, market and language.
const QByteArray resultPath = "/d/searchinventory/suggestion/";
const QString resultPathText = QString::fromLatin1(resultPath);

// Puts all cells in one table row and appends one anchor per link; a null link string gives an
// anchor without href, while an empty non-null one gives href=''.
QByteArray cellsPage(const QStringList& cells, const QStringList& links = {})
{
    QByteArray html = "<html><body><table><tr>";
    for (const QString& cell : cells)
        html += "<td>" + cell.toUtf8() + "</td>";
    html += "</tr></table>";
    for (const QString& link : links)
        html += link.isNull() ? QByteArray("<a>no address</a>")
                              : "<a href='" + link.toUtf8() + "'>x</a>";
    return html + "</body></html>";
}

// Result pages are chosen by term, every other page by its path.
struct SuggestionSite : ScriptedServer {
    // Page bodies by decoded term; a term not held here gets a 404.
    QHash<QString, QByteArray> results;
    // Terms whose requests are never answered, leaving the research waiting on its result page.
    QSet<QString> silentTerms;

    SuggestionSite()
    {
        // The request target is the second space-separated word of the request line; its term is
        // fully decoded, so percent escapes compare against plain keys.
        on(resultPath, [this](QTcpSocket* socket, const QByteArray& request) {
            const QByteArray target = request.split(' ').value(1);
            const QString term = QUrlQuery(QUrl(QString::fromLatin1(target)).query())
                                     .queryItemValue(u"term"_s, QUrl::FullyDecoded);
            // Returning without writing leaves the socket open and unanswered.
            if (silentTerms.contains(term))
                return;
            const bool known = results.contains(term);
            const QByteArray body = results.value(term, "<p>no such term</p>");
            // Content-Length is the body's byte count and the connection is closed after, so the
            // client reads exactly one response.
            socket->write(QByteArray(known ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found") +
                          "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                          QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
            socket->disconnectFromHost();
        });
    }
    // Registers a fixed 200 HTML answer for a path, used for sub-pages.
    void page(const QByteArray& path, const QByteArray& html)
    {
        answer(path, 200, "Content-Type: text/html; charset=utf-8\r\n", html);
    }
    // Reduces each recorded raw request to its path without query, in arrival order, for comparing
    // crawls.
    QStringList paths() const
    {
        QStringList out;
        for (const QByteArray& request : received)
            out.append(QString::fromLatin1(request.split(' ').value(1).split('?').first()));
        return out;
    }
};

} // namespace

class TestResearch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void requestAddress_data();
    void requestAddress();
    void cellsByPosition_data();
    void cellsByPosition();
    void fullCrawl();
    void pauseBetweenSubPages();
    void failedResultPage();
    void failedSubPages_data();
    void failedSubPages();
    void resetAndStop_data();
    void resetAndStop();
    void progressWindowClosedByFrame();
    void displaysShowOneToMany();
    void progressWindowParts();
    void busyPageWaitsThenLoads();
    void researchLogWindow();
    void resumeAtStart_data();
    void resumeAtStart();

private:
    // Ends the whole run with the control's name rather than dereferencing null later.
    template <typename T> T* find(QObject* in, const char* name)
    {
        T* child = in->findChild<T*>(QString::fromLatin1(name));
        if (!child)
            qFatal("no control %s", name);
        return child;
    }
    // Typing into the combo box then clicking BitBtn1 starts a research for that term.
    void start(const QString& term)
    {
        form->findChild<QComboBox*>(u"ComboBox1"_s)->setEditText(term);
        QTest::mouseClick(find<QPushButton>(form, "BitBtn1"), Qt::LeftButton);
    }
    // A research is over when the main form is shown again with its start button not hidden.
    bool idle() { return !find<QPushButton>(form, "BitBtn1")->isHidden() && form->isVisible(); }
    QString lastBox() const
    {
        // Empty text when no box was shown.
        return MessageBox::shown().isEmpty() ? QString() : MessageBox::shown().last().text;
    }

    // One server for the whole run, so its pages and any results a test adds stay for later tests.
    SuggestionSite site;
    // 429 answers left for "/busy"; read with post-decrement, so 1 gives one 429 and then the
    // page.
    int busyAnswers = 0;
    std::unique_ptr<Windows> windows;
    TForm1* form = nullptr;
    // The progress window shown while a research runs.
    TForm2* progress = nullptr;
};

void TestResearch::initTestCase()
{
    // The research journal and the history file go to the data folder the
    // test's main sets, not the user's (Qt's test mode would put them in ~/.qttest).
    QVERIFY(site.isListening());
    // While busyAnswers is positive "/busy" answers 429 with Retry-After: 1, then it serves the
    // same cells as "/sub/1".
    site.on("/busy", [this](QTcpSocket* socket, const QByteArray&) {
        const QByteArray body = cellsPage({u"h"_s, u"70"_s, u"blue car"_s});
        socket->write(busyAnswers-- > 0
                          ? QByteArray("HTTP/1.1 429 Too Many Requests\r\nRetry-After: 1\r\n"
                                       "Content-Length: 0\r\nConnection: close\r\n\r\n")
                          : "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                                QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" +
                                body);
        socket->disconnectFromHost();
    });
    // Sub-page cells start with one header cell and then run in weight, phrase pairs; "/sub/0"
    // repeats "red car" in other case.
    site.page("/sub/0", cellsPage({u"h"_s, u"30"_s, u"tea cups"_s, u"5"_s, u"Red Car"_s}));
    site.page("/sub/1", cellsPage({u"h"_s, u"70"_s, u"blue car"_s}));
    site.page("/sub/2", cellsPage({u"h"_s, u"2"_s, u"tea pot"_s}));
    // "/hold" never answers, so a research waits on it.
    site.on("/hold", [](QTcpSocket*, const QByteArray&) {});
    const QString sub = QStringLiteral("http://127.0.0.1:%1/sub/").arg(site.serverPort());
    site.results[u"red car"_s] =
        cellsPage({u"Count"_s, u"120"_s, u"red car"_s, u"40"_s, u"red cars"_s},
                  {sub + u"0"_s, sub + u"1"_s, sub + u"2"_s});
    // The sub-page addresses ask for their terms as forms encode them.
    site.results[u"with failure"_s] =
        cellsPage({u"Count"_s, u"120"_s, u"red car"_s},
                  {sub + u"0?term=tea+cups&mkt=us"_s, u"/missing?term=gr%C3%BCn%20tea"_s,
                   sub + u"2?mkt=us"_s});
    // A link without an address comes before "/sub/1".
    site.results[u"empty address"_s] =
        cellsPage({u"Count"_s, u"120"_s, u"red car"_s}, {QString(), sub + u"1"_s});
    // A single sub-page link to "/hold", keeping the crawl busy after the result page.
    site.results[u"held"_s] =
        cellsPage({u"Count"_s, u"9"_s, u"held"_s},
                  {QStringLiteral("http://127.0.0.1:%1/hold").arg(site.serverPort())});
    site.silentTerms.insert(u"silent"_s);
    // Same result page as "red car", but its middle link goes to "/busy".
    site.results[u"busy"_s] =
        cellsPage({u"Count"_s, u"120"_s, u"red car"_s, u"40"_s, u"red cars"_s},
                  {sub + u"0"_s, QStringLiteral("http://127.0.0.1:%1/busy").arg(site.serverPort()),
                   sub + u"2"_s});
}

void TestResearch::init()
{
    MessageBox::clearShown();
    // Requests recorded by an earlier test would spoil site.paths().
    site.received.clear();
    windows = std::make_unique<Windows>();
    form = &windows->form1;
    progress = &windows->form2;
    form->setServiceHost(QStringLiteral("127.0.0.1:%1").arg(site.serverPort()));
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // Keeps the pause between sub-pages short so crawls end quickly; pauseBetweenSubPages sets its
    // own.
    form->setPauseMs(1);
}

void TestResearch::cleanup()
{
    windows.reset();
}

void TestResearch::requestAddress_data()
{
    QTest::addColumn<QString>("term");
    QTest::addColumn<QByteArray>("sent");
    // Spaces become %20, including at the ends; reserved query characters are percent-escaped and
    // non-ASCII text is sent as UTF-8 escapes.
    QTest::newRow("blanks around and inside") << " red car " << QByteArray("%20red%20car%20");
    QTest::newRow("query characters")
        << "a&b=c#d+e/f?g%" << QByteArray("a%26b%3Dc%23d%2Be%2Ff%3Fg%25");
    QTest::newRow("non-ASCII") << QString::fromUtf8("café ñ") << QByteArray("caf%C3%A9%20%C3%B1");
}

void TestResearch::requestAddress()
{
    QFETCH(QString, term);
    QFETCH(QByteArray, sent);
    // A silent term leaves the research waiting, so only the one request is made.
    site.silentTerms.insert(term);
    QSignalSpy asked(&site, &ScriptedServer::requested);
    start(term);
    QTRY_COMPARE(asked.count(), 1);
    // requested carries the target with its query; market and language follow the term.
    QCOMPARE(asked.first().first().toByteArray(),
             resultPath + "?term=" + sent + "&mkt=us&lang=en_US");
    // The term is stored in the combo list exactly as typed, blanks included.
    QCOMPARE(form->findChild<QComboBox*>(u"ComboBox1"_s)->itemText(0), term);
    form->BitBtn5Click();
}

void TestResearch::cellsByPosition_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("phrases");
    QTest::addColumn<QStringList>("weights");
    const QStringList c07{u"c0"_s, u"c1"_s, u"c2"_s, u"c3"_s, u"c4"_s, u"c5"_s, u"c6"_s, u"c7"_s};
    // The first cell is skipped and the rest read as weight, phrase pairs: c1/c2, c3/c4, c5/c6; a
    // lone trailing cell such as c7, or a single cell after the first, adds nothing.
    QTest::newRow("c0..c6") << c07.mid(0, 7) << QStringList{u"c2"_s, u"c4"_s, u"c6"_s}
                            << QStringList{u"c1"_s, u"c3"_s, u"c5"_s};
    QTest::newRow("c0..c7") << c07 << QStringList{u"c2"_s, u"c4"_s, u"c6"_s}
                            << QStringList{u"c1"_s, u"c3"_s, u"c5"_s};
    QTest::newRow("two cells") << c07.mid(0, 2) << QStringList{} << QStringList{};
    QTest::newRow("no cells") << QStringList{} << QStringList{} << QStringList{};
    // Weights are trimmed and phrases have their blank runs collapsed: " 7 " gives "7", "  spaced
    // out  " gives "spaced out".
    QTest::newRow("texts kept as they are") << QStringList{u"h"_s, u" 7 "_s, u"  spaced   out  "_s}
                                            << QStringList{u"spaced out"_s} << QStringList{u"7"_s};
}

void TestResearch::cellsByPosition()
{
    QFETCH(QStringList, cells);
    QFETCH(QStringList, phrases);
    QFETCH(QStringList, weights);
    // The page is stored under the term "cells" and replaced by each row.
    site.results[u"cells"_s] = cellsPage(cells);
    start(u"cells"_s);
    QTRY_VERIFY(idle());
    QCOMPARE(form->phraseList().phrases(), phrases);
    QCOMPARE(form->weightList().lines(), weights);
    QCOMPARE(form->subPageList().count(), 0);
    // No links: the crawl ends at its first step, with the finished summary.
    QCOMPARE(MessageBox::shown().size(), 1);
    // The finished summary counts the phrases found and zero sub-results.
    QCOMPARE(lastBox(), QString("RESEARCH ACTION FINISHED.\n\r Results found: %1\n\r\n\r "
                                u"Sub-results downloaded: 0"_s)
                            .arg(phrases.size()));
    // No sub-pages: the result page and the three finishing steps, all done.
    QCOMPARE(progress->JvSpecialProgress1->maximum(), 4);
    QCOMPARE(progress->JvSpecialProgress1->value(), 4);
    // Weights that are no numbers leave the grid merged but unsorted.
    QCOMPARE(form->resultsGrid().lineCount(), int(phrases.size()));
    QVERIFY(!progress->isVisible());
}

void TestResearch::fullCrawl()
{
    QSignalSpy asked(&site, &ScriptedServer::requested);
    start(u"red car"_s);
    // Starting hides the main form and shows the progress window at once.
    QVERIFY(!form->isVisible());
    QVERIFY(progress->isVisible());
    QTRY_VERIFY(idle());
    // The result page first, then each linked sub-page in link order.
    QCOMPARE(site.paths(), (QStringList{resultPathText, u"/sub/0"_s, u"/sub/1"_s, u"/sub/2"_s}));
    // The phrase list keeps every phrase as found, six in all, "Red Car" beside "red car".
    QCOMPARE(form->phraseList().phrases(),
             (QStringList{u"red car"_s, u"red cars"_s, u"tea cups"_s, u"Red Car"_s, u"blue car"_s,
                          u"tea pot"_s}));
    // The grid holds five lines sorted by weight, highest first; "Red Car" gets no line of its own
    // and "red car" keeps 120.
    QCOMPARE(form->resultsGrid().lines(),
             (QStringList{u"120=red car"_s, u"70=blue car"_s, u"40=red cars"_s, u"30=tea cups"_s,
                          u"2=tea pot"_s}));
    QCOMPARE(form->sortedCopy().lines(), form->resultsGrid().lines());
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().first().icon, QMessageBox::Information);
    QCOMPARE(lastBox(), QString("RESEARCH ACTION FINISHED.\n\r Results found: 6\n\r\n\r "
                                u"Sub-results downloaded: 3"_s));
    // L1 and VrNum1 show 2, matching the result page's two phrases; VrNum2 counts the three
    // sub-pages, counter and VrNum3 the six phrases.
    QCOMPARE(find<QLabel>(form, "L1")->text(), QString(u"2"_s));
    QCOMPARE(find<QLabel>(form, "counter")->text(), QString(u"6"_s));
    QCOMPARE(progress->VrNum1->shownValue(), 2);
    QCOMPARE(progress->VrNum2->shownValue(), 3);
    QCOMPARE(progress->VrNum3->shownValue(), 6);
    // The sub-page list ends with its last entry selected.
    QCOMPARE(form->subPageList().selectedIndex(), 2);
    QVERIFY(!progress->isVisible());
    QVERIFY(form->findChild<QAction*>(u"SaveAll1"_s)->isEnabled());
    // The term is added to the combo list once.
    QCOMPARE(form->findChild<QComboBox*>(u"ComboBox1"_s)->count(), 1);
}

// The pause counts from when a page was read, and the next page is asked for
// no sooner.
void TestResearch::pauseBetweenSubPages()
{
    constexpr int pauseMs = 80;
    form->setPauseMs(pauseMs);
    QElapsedTimer clock;
    clock.start();
    // Each sub-page request is timed on arrival against one clock started before the research.
    QList<qint64> subRequests;
    QMetaObject::Connection noting =
        connect(&site, &ScriptedServer::requested, this, [&](const QByteArray& path) {
            if (path.startsWith("/sub/"))
                subRequests.append(clock.elapsed());
        });
    start(u"red car"_s);
    QTRY_VERIFY(idle());
    // The lambda holds references to locals and site outlives this function, so the connection
    // must go before returning.
    disconnect(noting);
    QCOMPARE(subRequests.size(), 3);
    // Three requests give two gaps, each at least 80 ms.
    for (qsizetype i = 1; i < subRequests.size(); ++i)
        QVERIFY2(subRequests.at(i) - subRequests.at(i - 1) >= pauseMs,
                 qPrintable(
                     u"%1 ms between sub-pages"_s.arg(subRequests.at(i) - subRequests.at(i - 1))));
    QCOMPARE(lastBox(), QString("RESEARCH ACTION FINISHED.\n\r Results found: 6\n\r\n\r "
                                u"Sub-results downloaded: 3"_s));
}

void TestResearch::failedResultPage()
{
    // A line left from before must be cleared when the result page fails.
    form->resultsGrid().setLines({u"1=old"_s});
    start(u"unknown term"_s);
    QTRY_VERIFY(idle());
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().first().icon, QMessageBox::Critical);
    QCOMPARE(lastBox(),
             QString(u"Can not load result page. Page doesn't exists or connection problem. "_s));
    // No sub-page follows a failed result page.
    QCOMPARE(form->resultsGrid().lineCount(), 0);
    QCOMPARE(site.paths(), QStringList{resultPathText});
    QVERIFY(!progress->isVisible());
}

void TestResearch::failedSubPages_data()
{
    QTest::addColumn<bool>("autoSkip");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("term");
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QString>("summary");
    // %1 is the phrases found and %2 the sub-pages of the term, the failed one included.
    const QString partial = "Research Action Finished But Some Results Not Found.\n\r\n\r Current "
                            "results found: %1\n\r\n\r Sub-pages for research term: %2\n\r\n\r "
                            "Sub-results not found: 1\n\rYow may use currently found terms or "
                            u"restart the research"_s;
    const QStringList all{resultPathText, u"/sub/0"_s, u"/missing"_s, u"/sub/2"_s};
    // "with failure" finds four phrases: "red car", then "tea cups" and "Red Car" from "/sub/0"
    // and "tea pot" from "/sub/2"; "/missing" answers 404.
    QTest::newRow("AutoSkip") << true << 0 << "with failure" << all << partial.arg(4).arg(3);
    QTest::newRow("asked, Yes") << false << int(QMessageBox::Yes) << "with failure" << all
                                << partial.arg(4).arg(3);
    // Answering No to the failure question stops before "/sub/2": three phrases, two sub-pages
    // processed.
    QTest::newRow("asked, No")
        << false << int(QMessageBox::No) << "with failure" << all.mid(0, 3)
        << QString("Download Action Canceled But Some Results Found.\n\r\n\r Current results "
                   "found: 3\n\r\n\r Sub-pages for research term processed: 2\n\r\n\r Sub-pages "
                   "not found: 1\n\r\n\rHowever, you may use only these currently found terms or "
                   u"restart the research"_s);
    // The link without address makes no request yet counts as a sub-page, so two sub-pages and two
    // phrases, "red car" and "blue car".
    QTest::newRow("link without address")
        << true << 0 << u"empty address"_s << QStringList{resultPathText, u"/sub/1"_s}
        << partial.arg(2).arg(2);
}

void TestResearch::failedSubPages()
{
    QFETCH(bool, autoSkip);
    QFETCH(int, answer);
    QFETCH(QString, term);
    QFETCH(QStringList, paths);
    QFETCH(QString, summary);
    // With AutoSkip checked a failed sub-page is skipped without asking.
    find<QCheckBox>(form, "AutoSkip")->setChecked(autoSkip);
    // Zero scripts no answer; no question is expected then.
    if (answer)
        MessageBox::setNextAnswer(QMessageBox::StandardButton(answer));
    start(term);
    // Waits until the last box is an Information one, the summary, so a pending failure question
    // does not end the wait.
    QTRY_VERIFY(idle() && !MessageBox::shown().isEmpty() &&
                MessageBox::shown().last().icon == QMessageBox::Information);
    QCOMPARE(site.paths(), paths);
    QCOMPARE(lastBox(), summary);
    QCOMPARE(MessageBox::shown().size(), autoSkip ? 1 : 2);
    if (!autoSkip)
        QCOMPARE(MessageBox::shown().first().text, ResearchTexts::subPageFailed);
    // Nothing more comes after the end.
    QTest::qWait(100);
    QCOMPARE(site.paths(), paths);
}

void TestResearch::resetAndStop_data()
{
    QTest::addColumn<QString>("moment");
    QTest::addColumn<bool>("stopButton");
    // Each moment is tried with the Reset menu action and with the progress window's stop button.
    for (const char* moment : {"before the result page", "during the crawl", "after the crawl"}) {
        QTest::newRow(qPrintable(QString(u"Reset %1"_s).arg(QString::fromLatin1(moment))))
            << QString::fromLatin1(moment) << false;
        QTest::newRow(qPrintable(QString(u"Stop %1"_s).arg(QString::fromLatin1(moment))))
            << QString::fromLatin1(moment) << true;
    }
}

void TestResearch::resetAndStop()
{
    QFETCH(QString, moment);
    QFETCH(bool, stopButton);
    QSignalSpy asked(&site, &ScriptedServer::requested);
    // "silent" holds the research before its result page, "held" after it while "/hold" hangs, and
    // "red car" runs to its end, its summary box cleared so only boxes raised by stopping count.
    if (moment == u"before the result page"_s) {
        start(u"silent"_s);
        QTRY_COMPARE(asked.count(), 1);
    } else if (moment == u"during the crawl"_s) {
        start(u"held"_s);
        QTRY_COMPARE(asked.count(), 2);
    } else {
        start(u"red car"_s);
        QTRY_VERIFY(idle());
        MessageBox::clearShown();
    }
    // The request count when stopping; no request may follow it.
    const int requests = asked.count();
    if (stopButton)
        QTest::mouseClick(find<QPushButton>(progress, "dxButton11"), Qt::LeftButton);
    else
        form->findChild<QAction*>(u"Reset1"_s)->trigger();
    QVERIFY(idle());
    QVERIFY(!progress->isVisible());
    QVERIFY(MessageBox::shown().isEmpty());
    // Whatever was gathered went through the finishing sequence.
    QCOMPARE(form->resultsGrid().lineCount(), moment == u"during the crawl"_s  ? 1
                                              : moment == u"after the crawl"_s ? 5
                                                                               : 0);
    // Gives any late request or box time to show up.
    QTest::qWait(100);
    QCOMPARE(asked.count(), requests);
    QVERIFY(MessageBox::shown().isEmpty());

    // The next research asks for its result page twice, then crawls as usual.
    site.received.clear();
    start(u"red car"_s);
    QTRY_VERIFY(idle());
    QCOMPARE(site.paths(),
             (QStringList{resultPathText, resultPathText, u"/sub/0"_s, u"/sub/1"_s, u"/sub/2"_s}));
    QCOMPARE(lastBox(), QString("RESEARCH ACTION FINISHED.\n\r Results found: 6\n\r\n\r "
                                u"Sub-results downloaded: 3"_s));
}

void TestResearch::progressWindowClosedByFrame()
{
    QSignalSpy asked(&site, &ScriptedServer::requested);
    // Result page for "slow" with "/hold" first and "/sub/1" second.
    site.results[u"slow"_s] =
        cellsPage({u"Count"_s, u"9"_s, u"slow"_s},
                  {QStringLiteral("http://127.0.0.1:%1/hold").arg(site.serverPort()),
                   QStringLiteral("http://127.0.0.1:%1/sub/1").arg(site.serverPort())});
    find<QCheckBox>(form, "AutoSkip")->setChecked(true);
    // With a 500 ms idle timeout "/hold" fails as a page, and AutoSkip moves on without a
    // question.
    form->WebBrowser2ForTest()->setIdleTimeout(500);
    start(u"slow"_s);
    // Two requests, the result page and "/hold"; the window is then closed while the crawl waits.
    QTRY_COMPARE(asked.count(), 2);
    // Closing succeeds and brings the main form back while the research goes on.
    QVERIFY(progress->close());
    QVERIFY(form->isVisible());
    // The held page times out, is skipped, and the crawl goes on to its end.
    QTRY_VERIFY_WITH_TIMEOUT(!MessageBox::shown().isEmpty(), 10000);
    QCOMPARE(site.paths(), (QStringList{resultPathText, u"/hold"_s, u"/sub/1"_s}));
    QVERIFY(lastBox().startsWith(u"Research Action Finished But Some Results Not Found."_s));
    QVERIFY(idle());
}

void TestResearch::displaysShowOneToMany()
{
    // Values below 1 show as 1 and above 9999 as 9999.
    FourDigitDisplay display;
    for (auto [value, shown] :
         {std::pair{0, 1}, {-5, 1}, {1, 1}, {42, 42}, {9999, 9999}, {12345, 9999}}) {
        display.setValue(value);
        QCOMPARE(display.shownValue(), shown);
    }
    // Starting a research shows every display at 1.
    start(u"silent"_s);
    QCOMPARE(progress->VrNum1->shownValue(), 1);
    QCOMPARE(progress->VrNum2->shownValue(), 1);
    QCOMPARE(progress->VrNum3->shownValue(), 1);
    form->BitBtn5Click();
}

void TestResearch::progressWindowParts()
{
    QCOMPARE(progress->windowTitle(), QString(u"Orvelle Keyword Pelikard"_s));
    // The window has a fixed size.
    QCOMPARE(progress->size(), QSize(352, 150));
    QCOMPARE(find<QLabel>(progress, "JvAppearingLabel1")->text(), QString(u"Processing..."_s));
    QCOMPARE(find<QPushButton>(progress, "dxButton11")->toolTip(), QString(u"Cancel"_s));
    QCOMPARE(find<QPushButton>(progress, "dxButton1")->toolTip(), QString(u"Minimize to"_s));
    // The progress bar is hidden within the window until a research shows it.
    QVERIFY(!progress->JvSpecialProgress1->isVisibleTo(progress));
    // While it shows, the main window is hidden; closing it brings the main window back.
    progress->show();
    QVERIFY(!form->isVisible());
    // dxButton1 minimizes the window.
    QTest::mouseClick(find<QPushButton>(progress, "dxButton1"), Qt::LeftButton);
    QVERIFY(progress->isMinimized());
    QVERIFY(progress->close());
    QVERIFY(form->isVisible());
}

void TestResearch::busyPageWaitsThenLoads()
{
    // One 429 before "/busy" loads.
    busyAnswers = 1;
    start(u"busy"_s);
    QLabel* line = find<QLabel>(progress, "ServiceBusy");
    // The wait is announced on the ServiceBusy label with the Retry-After seconds.
    QTRY_COMPARE(line->text(), QString(u"Service busy, asking again in 1 s"_s));
    QVERIFY(progress->isVisible());
    QTRY_VERIFY(idle());
    // Cleared once the page loads.
    QCOMPARE(line->text(), QString());
    // "/busy" is asked twice, the 429 and the retry, and the crawl then goes on to "/sub/2".
    QCOMPARE(site.paths(),
             (QStringList{resultPathText, u"/sub/0"_s, u"/busy"_s, u"/busy"_s, u"/sub/2"_s}));
    // "/busy" serves the "/sub/1" cells, so the grid matches the plain crawl.
    QCOMPARE(form->resultsGrid().lines(),
             (QStringList{u"120=red car"_s, u"70=blue car"_s, u"40=red cars"_s, u"30=tea cups"_s,
                          u"2=tea pot"_s}));
    QCOMPARE(lastBox(), QString("RESEARCH ACTION FINISHED.\n\r Results found: 6\n\r\n\r "
                                u"Sub-results downloaded: 3"_s));
}

void TestResearch::researchLogWindow()
{
    // Tools sits between View and Help.
    QStringList menus;
    // Collects each top-level menu's object name, empty for plain actions, to check their order.
    for (QAction* action : form->menuBar()->actions())
        menus.append(action->menu() ? action->menu()->objectName() : QString());
    QCOMPARE(menus.mid(menus.indexOf(u"View1"_s), 3),
             (QStringList{u"View1"_s, u"Tools1"_s, u"Help1"_s}));
    start(u"with failure"_s);
    QTRY_VERIFY(idle());
    QAction* open = form->findChild<QAction*>(u"ResearchLog1"_s);
    QCOMPARE(MenuText::shown(open->text()), QString(u"Research Log"_s));
    open->trigger();
    ResearchLogWindow* window = form->researchScreen().logWindow();
    QVERIFY(window && window->isVisible());
    QTableWidget* table = window->table();
    // One row per request: the result page, "/sub/0", "/missing" and "/sub/2".
    QCOMPARE(table->rowCount(), 4);
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QString(u"Term"_s));
    // Row 1 is "/sub/0": loaded, with its two phrases counted in column 4.
    QCOMPARE(table->item(1, 2)->text(), QString(u"loaded"_s));
    QCOMPARE(table->item(1, 4)->text(), QString(u"2"_s));
    // Column 0 holds the address as linked, still escaped; column 2 the HTTP status of the failed
    // page.
    QVERIFY(table->item(2, 0)->text().endsWith(u"/missing?term=gr%C3%BCn%20tea"_s));
    QCOMPARE(table->item(2, 2)->text(), QString(u"HTTP 404 Not Found"_s));
    // The term each request asked for: the result page's as typed, each
    // sub-page's from its address, none where the address names none.
    QStringList terms;
    for (int row = 0; row < table->rowCount(); ++row)
        terms.append(table->item(row, 1)->text());
    // "tea+cups" comes out as "tea cups" and "gr%C3%BCn%20tea" as "grün tea"; "/sub/2?mkt=us"
    // names no term.
    QCOMPARE(terms, (QStringList{u"with failure"_s, u"tea cups"_s, u"gr\u00fcn tea"_s, QString()}));
    // With nothing selected the copied text is the whole log.
    QCOMPARE(window->copiedText(), form->research().log().text());
    // With row 2 selected, the second copied line carries that row tab-separated, so fields 1 and
    // 2 are its term and status.
    table->selectRow(2);
    QCOMPARE(window->copiedText().split(u'\n').value(1).section(u'\t', 1, 2),
             QString(u"gr\u00fcn tea\tHTTP 404 Not Found"_s));
    // A new research shows in the open window.
    start(u"red car"_s);
    QTRY_VERIFY(idle());
    // The rows are replaced, not appended: four again, with "/sub/1" loaded at row 2.
    QCOMPARE(table->rowCount(), 4);
    QCOMPARE(table->item(2, 2)->text(), QString(u"loaded"_s));
    QCOMPARE(table->item(0, 1)->text(), QString(u"red car"_s));
}

void TestResearch::resumeAtStart_data()
{
    QTest::addColumn<QByteArray>("journal");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("paths");
    const QString sub = QStringLiteral("http://127.0.0.1:%1/sub/").arg(site.serverPort());
    // A journal of a "red car" research with the result page read and one of three sub-pages done
    // with its two phrases.
    JournalState state;
    state.term = u"red car"_s;
    state.resultPhrases = {u"red car"_s, u"red cars"_s};
    state.resultWeights = {u"120"_s, u"40"_s};
    state.subPages = {sub + u"0"_s, sub + u"1"_s, sub + u"2"_s};
    state.done = {{true, {u"tea cups"_s, u"Red Car"_s}, {u"30"_s, u"5"_s}}};
    const QByteArray journal = ResearchJournal::encode(state);
    // Yes resumes with the two sub-pages not done; No asks for nothing.
    QTest::newRow("Yes") << journal << int(QMessageBox::Yes)
                         << QStringList{u"/sub/1"_s, u"/sub/2"_s};
    QTest::newRow("No") << journal << int(QMessageBox::No) << QStringList{};
    // Two bytes cut off make the journal unreadable: no question is asked, so no answer is
    // scripted.
    QTest::newRow("cut short") << journal.chopped(2) << 0 << QStringList{};
}

void TestResearch::resumeAtStart()
{
    QFETCH(QByteArray, journal);
    QFETCH(int, answer);
    QFETCH(QStringList, paths);
    // The journal path comes from the form, under the data folder set by the test's main.
    const QString path = form->journal().path();
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(journal);
    }
    if (answer)
        MessageBox::setNextAnswer(QMessageBox::StandardButton(answer));
    form->offerResume();
    QTRY_VERIFY(idle());
    QCOMPARE(site.paths(), paths);
    // The journal is removed whatever the answer.
    QVERIFY(!QFile::exists(path));
    if (!answer) {
        QVERIFY(MessageBox::shown().isEmpty());
        // An unreadable journal is moved aside under a research.journal.unreadable- name; it is
        // removed here so the next row finds none.
        const QStringList aside =
            QFileInfo(path).dir().entryList({u"research.journal.unreadable-*"_s});
        QCOMPARE(aside.size(), 1);
        QVERIFY(QFile::remove(QFileInfo(path).dir().filePath(aside.first())));
        return;
    }
    // "1 of 3" counts the done entries against the journal's sub-pages.
    QCOMPARE(MessageBox::shown().first().text,
             QString("A research did not end. Resume the research for \"red car\" (1 of 3 "
                     u"sub-pages done)?"_s));
    if (answer == QMessageBox::No) {
        QCOMPARE(MessageBox::shown().size(), 1);
        return;
    }
    // The resumed research ends with the same grid and summary as an unbroken crawl, the journaled
    // phrases included.
    QCOMPARE(form->resultsGrid().lines(),
             (QStringList{u"120=red car"_s, u"70=blue car"_s, u"40=red cars"_s, u"30=tea cups"_s,
                          u"2=tea pot"_s}));
    QCOMPARE(lastBox(), QString("RESEARCH ACTION FINISHED.\n\r Results found: 6\n\r\n\r "
                                u"Sub-results downloaded: 3"_s));
}

PELIKARD_GUI_TEST_MAIN(TestResearch)
#include "tst_research.moc"
