#include "support/GuiTestMain.h"
#include "support/ScriptedServer.h"
#include "gui/widgets/GradientProgress.h"
#include "gui/windows/Windows.h"
#include "gui/widgets/FourDigitDisplay.h"
#include "net/PageLoader.h"
#include "core/research/ResearchJournal.h"
#include "core/research/ResearchLog.h"
#include "core/research/ResearchTexts.h"
#include "gui/windows/ResearchLogWindow.h"
#include "core/results/GridTable.h"
#include "core/results/PhraseList.h"
#include "core/results/TextList.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTableWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QUrlQuery>

namespace
{

const QByteArray resultPath = "/d/searchinventory/suggestion/";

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
    QHash<QString, QByteArray> results;
    QSet<QString> silentTerms;

    SuggestionSite()
    {
        on(resultPath, [this](QTcpSocket* socket, const QByteArray& request) {
            const QByteArray target = request.split(' ').value(1);
            const QString term = QUrlQuery(QUrl(QString::fromLatin1(target)).query())
                                     .queryItemValue("term", QUrl::FullyDecoded);
            if (silentTerms.contains(term))
                return;
            const bool known = results.contains(term);
            const QByteArray body = results.value(term, "<p>no such term</p>");
            socket->write(QByteArray(known ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found") +
                          "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                          QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
            socket->disconnectFromHost();
        });
    }
    void page(const QByteArray& path, const QByteArray& html)
    {
        answer(path, 200, "Content-Type: text/html; charset=utf-8\r\n", html);
    }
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
    template <typename T> T* find(QObject* in, const char* name)
    {
        T* child = in->findChild<T*>(QString::fromLatin1(name));
        if (!child)
            qFatal("no control %s", name);
        return child;
    }
    void start(const QString& term)
    {
        form->findChild<QComboBox*>("ComboBox1")->setEditText(term);
        QTest::mouseClick(find<QPushButton>(form, "BitBtn1"), Qt::LeftButton);
    }
    bool idle() { return !find<QPushButton>(form, "BitBtn1")->isHidden() && form->isVisible(); }
    QString lastBox() const
    {
        return MessageBox::shown().isEmpty() ? QString() : MessageBox::shown().last().text;
    }

    SuggestionSite site;
    int busyAnswers = 0;
    std::unique_ptr<Windows> windows;
    TForm1* form = nullptr;
    TForm2* progress = nullptr;
};

void TestResearch::initTestCase()
{
    // The research journal goes to a test folder, not the user's.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(site.isListening());
    site.on("/busy", [this](QTcpSocket* socket, const QByteArray&) {
        const QByteArray body = cellsPage({"h", "70", "blue car"});
        socket->write(busyAnswers-- > 0
                          ? QByteArray("HTTP/1.1 429 Too Many Requests\r\nRetry-After: 1\r\n"
                                       "Content-Length: 0\r\nConnection: close\r\n\r\n")
                          : "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                                QByteArray::number(body.size()) +
                                "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    });
    site.page("/sub/0", cellsPage({"h", "30", "tea cups", "5", "Red Car"}));
    site.page("/sub/1", cellsPage({"h", "70", "blue car"}));
    site.page("/sub/2", cellsPage({"h", "2", "tea pot"}));
    site.on("/hold", [](QTcpSocket*, const QByteArray&) {});
    const QString sub = QStringLiteral("http://127.0.0.1:%1/sub/").arg(site.serverPort());
    site.results["red car"] =
        cellsPage({"Count", "120", "red car", "40", "red cars"}, {sub + "0", sub + "1", sub + "2"});
    site.results["with failure"] =
        cellsPage({"Count", "120", "red car"}, {sub + "0", "/missing", sub + "2"});
    site.results["empty address"] = cellsPage({"Count", "120", "red car"}, {QString(), sub + "1"});
    site.results["held"] =
        cellsPage({"Count", "9", "held"},
                  {QStringLiteral("http://127.0.0.1:%1/hold").arg(site.serverPort())});
    site.silentTerms.insert("silent");
    site.results["busy"] = cellsPage({"Count", "120", "red car", "40", "red cars"},
                                     {sub + "0", QStringLiteral("http://127.0.0.1:%1/busy").arg(site.serverPort()), sub + "2"});
}

void TestResearch::init()
{
    MessageBox::clearShown();
    site.received.clear();
    windows = std::make_unique<Windows>();
    form = &windows->form1;
    progress = &windows->form2;
    form->setServiceHost(QStringLiteral("127.0.0.1:%1").arg(site.serverPort()));
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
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
    QTest::newRow("blanks around and inside") << " red car " << QByteArray("%20red%20car%20");
    QTest::newRow("query characters")
        << "a&b=c#d+e/f?g%" << QByteArray("a%26b%3Dc%23d%2Be%2Ff%3Fg%25");
    QTest::newRow("non-ASCII") << QString::fromUtf8("café ñ") << QByteArray("caf%C3%A9%20%C3%B1");
}

void TestResearch::requestAddress()
{
    QFETCH(QString, term);
    QFETCH(QByteArray, sent);
    site.silentTerms.insert(term);
    QSignalSpy asked(&site, &ScriptedServer::requested);
    start(term);
    QTRY_COMPARE(asked.count(), 1);
    QCOMPARE(asked.first().first().toByteArray(),
             resultPath + "?term=" + sent + "&mkt=us&lang=en_US");
    QCOMPARE(form->findChild<QComboBox*>("ComboBox1")->itemText(0), term);
    form->BitBtn5Click();
}

void TestResearch::cellsByPosition_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("phrases");
    QTest::addColumn<QStringList>("weights");
    const QStringList c07{"c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7"};
    QTest::newRow("c0..c6") << c07.mid(0, 7) << QStringList{"c2", "c4", "c6"}
                            << QStringList{"c1", "c3", "c5"};
    QTest::newRow("c0..c7") << c07 << QStringList{"c2", "c4", "c6"}
                            << QStringList{"c1", "c3", "c5"};
    QTest::newRow("two cells") << c07.mid(0, 2) << QStringList{} << QStringList{};
    QTest::newRow("no cells") << QStringList{} << QStringList{} << QStringList{};
    QTest::newRow("texts kept as they are") << QStringList{"h", " 7 ", "  spaced   out  "}
                                            << QStringList{"spaced out"} << QStringList{"7"};
}

void TestResearch::cellsByPosition()
{
    QFETCH(QStringList, cells);
    QFETCH(QStringList, phrases);
    QFETCH(QStringList, weights);
    site.results["cells"] = cellsPage(cells);
    start("cells");
    QTRY_VERIFY(idle());
    QCOMPARE(form->phraseList().phrases(), phrases);
    QCOMPARE(form->weightList().lines(), weights);
    QCOMPARE(form->subPageList().count(), 0);
    // No links: the crawl ends at its first step, with the finished summary.
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(lastBox(), QString("RESEARCH ACTION FINISHED.\n\r Results found: %1\n\r\n\r "
                                "Sub-results downloaded: 0")
                            .arg(phrases.size()));
    QCOMPARE(progress->JvSpecialProgress1->maximum(), int(phrases.size()) + 3);
    QCOMPARE(progress->JvSpecialProgress1->value(), int(phrases.size()) + 3);
    // Weights that are no numbers leave the grid merged but unsorted.
    QCOMPARE(form->resultsGrid().lineCount(), int(phrases.size()));
    QVERIFY(!progress->isVisible());
}

void TestResearch::fullCrawl()
{
    QSignalSpy asked(&site, &ScriptedServer::requested);
    start("red car");
    QVERIFY(!form->isVisible());
    QVERIFY(progress->isVisible());
    QTRY_VERIFY(idle());
    QCOMPARE(site.paths(), (QStringList{resultPath, "/sub/0", "/sub/1", "/sub/2"}));
    QCOMPARE(form->phraseList().phrases(),
             (QStringList{"red car", "red cars", "tea cups", "Red Car", "blue car", "tea pot"}));
    QCOMPARE(form->resultsGrid().lines(), (QStringList{"120=red car", "70=blue car", "40=red cars",
                                                       "30=tea cups", "2=tea pot"}));
    QCOMPARE(form->sortedCopy().lines(), form->resultsGrid().lines());
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().first().icon, QMessageBox::Information);
    QCOMPARE(lastBox(), QString("RESEARCH ACTION FINISHED.\n\r Results found: 6\n\r\n\r "
                                "Sub-results downloaded: 3"));
    QCOMPARE(find<QLabel>(form, "L1")->text(), QString("2"));
    QCOMPARE(find<QLabel>(form, "counter")->text(), QString("6"));
    QCOMPARE(progress->VrNum1->shownValue(), 2);
    QCOMPARE(progress->VrNum2->shownValue(), 3);
    QCOMPARE(progress->VrNum3->shownValue(), 6);
    QCOMPARE(form->subPageList().selectedIndex(), 2);
    QVERIFY(!progress->isVisible());
    QVERIFY(form->findChild<QAction*>("SaveAll1")->isEnabled());
    QCOMPARE(form->findChild<QComboBox*>("ComboBox1")->count(), 1);
}

void TestResearch::failedResultPage()
{
    form->resultsGrid().setLines({"1=old"});
    start("unknown term");
    QTRY_VERIFY(idle());
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().first().icon, QMessageBox::Critical);
    QCOMPARE(lastBox(),
             QString("Can not load result page. Page doesn't exists or connection problem. "));
    QCOMPARE(form->resultsGrid().lineCount(), 0);
    QCOMPARE(site.paths(), QStringList{resultPath});
    QVERIFY(!progress->isVisible());
}

void TestResearch::failedSubPages_data()
{
    QTest::addColumn<bool>("autoSkip");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("term");
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QString>("summary");
    const QString partial = "Research Action Finished But Some Results Not Found.\n\r\n\r Current "
                            "results found: %1\n\r\n\r Sub-pages for research term: %2\n\r\n\r "
                            "Sub-results not found: 1\n\rYow may use currently found terms or "
                            "restart the research";
    const QStringList all{resultPath, "/sub/0", "/missing", "/sub/2"};
    QTest::newRow("AutoSkip") << true << 0 << "with failure" << all << partial.arg(4).arg(3);
    QTest::newRow("asked, Yes") << false << int(QMessageBox::Yes) << "with failure" << all
                                << partial.arg(4).arg(3);
    QTest::newRow("asked, No")
        << false << int(QMessageBox::No) << "with failure" << all.mid(0, 3)
        << QString("Download Action Canceled But Some Results Found.\n\r\n\r Current results "
                   "found: 3\n\r\n\r Sub-pages for research term processed: 2\n\r\n\r Sub-pages "
                   "not found: 1\n\r\n\rHowever, you may use only these currently found terms or "
                   "restart the research");
    QTest::newRow("link without address")
        << true << 0 << "empty address" << QStringList{resultPath, "/sub/1"}
        << partial.arg(2).arg(2);
}

void TestResearch::failedSubPages()
{
    QFETCH(bool, autoSkip);
    QFETCH(int, answer);
    QFETCH(QString, term);
    QFETCH(QStringList, paths);
    QFETCH(QString, summary);
    find<QCheckBox>(form, "AutoSkip")->setChecked(autoSkip);
    if (answer)
        MessageBox::setNextAnswer(QMessageBox::StandardButton(answer));
    start(term);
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
    for (const char* moment : {"before the result page", "during the crawl", "after the crawl"}) {
        QTest::newRow(qPrintable(QString("Reset %1").arg(moment))) << QString(moment) << false;
        QTest::newRow(qPrintable(QString("Stop %1").arg(moment))) << QString(moment) << true;
    }
}

void TestResearch::resetAndStop()
{
    QFETCH(QString, moment);
    QFETCH(bool, stopButton);
    QSignalSpy asked(&site, &ScriptedServer::requested);
    if (moment == "before the result page") {
        start("silent");
        QTRY_COMPARE(asked.count(), 1);
    } else if (moment == "during the crawl") {
        start("held");
        QTRY_COMPARE(asked.count(), 2);
    } else {
        start("red car");
        QTRY_VERIFY(idle());
        MessageBox::clearShown();
    }
    const int requests = asked.count();
    if (stopButton)
        QTest::mouseClick(find<QPushButton>(progress, "dxButton11"), Qt::LeftButton);
    else
        form->findChild<QAction*>("Reset1")->trigger();
    QVERIFY(idle());
    QVERIFY(!progress->isVisible());
    QVERIFY(MessageBox::shown().isEmpty());
    // Whatever was gathered went through the finishing sequence.
    QCOMPARE(form->resultsGrid().lineCount(), moment == "during the crawl"  ? 1
                                              : moment == "after the crawl" ? 5
                                                                            : 0);
    QTest::qWait(100);
    QCOMPARE(asked.count(), requests);
    QVERIFY(MessageBox::shown().isEmpty());

    // The next research asks for its result page twice, then crawls as usual.
    site.received.clear();
    start("red car");
    QTRY_VERIFY(idle());
    QCOMPARE(site.paths(), (QStringList{resultPath, resultPath, "/sub/0", "/sub/1", "/sub/2"}));
    QCOMPARE(lastBox(), QString("RESEARCH ACTION FINISHED.\n\r Results found: 6\n\r\n\r "
                                "Sub-results downloaded: 3"));
}

void TestResearch::progressWindowClosedByFrame()
{
    QSignalSpy asked(&site, &ScriptedServer::requested);
    site.results["slow"] =
        cellsPage({"Count", "9", "slow"},
                  {QStringLiteral("http://127.0.0.1:%1/hold").arg(site.serverPort()),
                   QStringLiteral("http://127.0.0.1:%1/sub/1").arg(site.serverPort())});
    find<QCheckBox>(form, "AutoSkip")->setChecked(true);
    form->WebBrowser2ForTest()->setIdleTimeout(500);
    start("slow");
    QTRY_COMPARE(asked.count(), 2);
    QVERIFY(progress->close());
    QVERIFY(form->isVisible());
    // The held page times out, is skipped, and the crawl goes on to its end.
    QTRY_VERIFY_WITH_TIMEOUT(!MessageBox::shown().isEmpty(), 10000);
    QCOMPARE(site.paths(), (QStringList{resultPath, "/hold", "/sub/1"}));
    QVERIFY(lastBox().startsWith("Research Action Finished But Some Results Not Found."));
    QVERIFY(idle());
}

void TestResearch::displaysShowOneToMany()
{
    FourDigitDisplay display;
    for (auto [value, shown] :
         {std::pair{0, 1}, {-5, 1}, {1, 1}, {42, 42}, {9999, 9999}, {12345, 9999}}) {
        display.setValue(value);
        QCOMPARE(display.shownValue(), shown);
    }
    // Starting a research shows every display at 1.
    start("silent");
    QCOMPARE(progress->VrNum1->shownValue(), 1);
    QCOMPARE(progress->VrNum2->shownValue(), 1);
    QCOMPARE(progress->VrNum3->shownValue(), 1);
    form->BitBtn5Click();
}

void TestResearch::progressWindowParts()
{
    QCOMPARE(progress->windowTitle(), QString("Orvelle Keyword Pelikard"));
    QCOMPARE(progress->size(), QSize(352, 150));
    QCOMPARE(find<QLabel>(progress, "JvAppearingLabel1")->text(), QString("Processing..."));
    QCOMPARE(find<QPushButton>(progress, "dxButton11")->toolTip(), QString("Cancel"));
    QCOMPARE(find<QPushButton>(progress, "dxButton1")->toolTip(), QString("Minimize to"));
    QVERIFY(!progress->JvSpecialProgress1->isVisibleTo(progress));
    // While it shows, the main window is hidden; closing it brings the main window back.
    progress->show();
    QVERIFY(!form->isVisible());
    QTest::mouseClick(find<QPushButton>(progress, "dxButton1"), Qt::LeftButton);
    QVERIFY(progress->isMinimized());
    QVERIFY(progress->close());
    QVERIFY(form->isVisible());
}

void TestResearch::busyPageWaitsThenLoads()
{
    busyAnswers = 1;
    start("busy");
    QLabel* line = find<QLabel>(progress, "ServiceBusy");
    QTRY_COMPARE(line->text(), QString("Service busy, asking again in 1 s"));
    QVERIFY(progress->isVisible());
    QTRY_VERIFY(idle());
    QCOMPARE(line->text(), QString());
    QCOMPARE(site.paths(), (QStringList{resultPath, "/sub/0", "/busy", "/busy", "/sub/2"}));
    QCOMPARE(form->resultsGrid().lines(), (QStringList{"120=red car", "70=blue car", "40=red cars",
                                                       "30=tea cups", "2=tea pot"}));
    QCOMPARE(lastBox(), QString("RESEARCH ACTION FINISHED.\n\r Results found: 6\n\r\n\r "
                                "Sub-results downloaded: 3"));
}

void TestResearch::researchLogWindow()
{
    // Tools sits between View and Help.
    QStringList menus;
    for (QAction* action : form->menuBar()->actions())
        menus.append(action->menu() ? action->menu()->objectName() : QString());
    QCOMPARE(menus.mid(menus.indexOf("View1"), 3), (QStringList{"View1", "Tools1", "Help1"}));
    start("with failure");
    QTRY_VERIFY(idle());
    QAction* open = form->findChild<QAction*>("ResearchLog1");
    QCOMPARE(open->text(), QString("Research Log"));
    open->trigger();
    ResearchLogWindow* window = form->researchLogWindow();
    QVERIFY(window && window->isVisible());
    QTableWidget* table = window->table();
    QCOMPARE(table->rowCount(), 4);
    QCOMPARE(table->item(1, 1)->text(), QString("loaded"));
    QCOMPARE(table->item(1, 3)->text(), QString("2"));
    QVERIFY(table->item(2, 0)->text().endsWith("/missing"));
    QCOMPARE(table->item(2, 1)->text(), QString("HTTP 404 Not Found"));
    QCOMPARE(window->copiedText(), form->research().log().text());
    table->selectRow(2);
    QCOMPARE(window->copiedText().split('\n').value(1).section('\t', 1, 1),
             QString("HTTP 404 Not Found"));
    // A new research shows in the open window.
    start("red car");
    QTRY_VERIFY(idle());
    QCOMPARE(table->rowCount(), 4);
    QCOMPARE(table->item(2, 1)->text(), QString("loaded"));
}

void TestResearch::resumeAtStart_data()
{
    QTest::addColumn<QByteArray>("journal");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("paths");
    const QString sub = QStringLiteral("http://127.0.0.1:%1/sub/").arg(site.serverPort());
    JournalState state;
    state.term = "red car";
    state.resultPhrases = {"red car", "red cars"};
    state.resultWeights = {"120", "40"};
    state.subPages = {sub + "0", sub + "1", sub + "2"};
    state.done = {{true, {"tea cups", "Red Car"}, {"30", "5"}}};
    const QByteArray journal = ResearchJournal::encode(state);
    QTest::newRow("Yes") << journal << int(QMessageBox::Yes) << QStringList{"/sub/1", "/sub/2"};
    QTest::newRow("No") << journal << int(QMessageBox::No) << QStringList{};
    QTest::newRow("cut short") << journal.chopped(2) << 0 << QStringList{};
}

void TestResearch::resumeAtStart()
{
    QFETCH(QByteArray, journal);
    QFETCH(int, answer);
    QFETCH(QStringList, paths);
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
    QVERIFY(!QFile::exists(path));
    if (!answer) {
        QVERIFY(MessageBox::shown().isEmpty());
        const QStringList aside = QFileInfo(path).dir().entryList({"research.journal.unreadable-*"});
        QCOMPARE(aside.size(), 1);
        QVERIFY(QFile::remove(QFileInfo(path).dir().filePath(aside.first())));
        return;
    }
    QCOMPARE(MessageBox::shown().first().text,
             QString("A research did not end. Resume the research for \"red car\" (1 of 3 "
                     "sub-pages done)?"));
    if (answer == QMessageBox::No) {
        QCOMPARE(MessageBox::shown().size(), 1);
        return;
    }
    QCOMPARE(form->resultsGrid().lines(), (QStringList{"120=red car", "70=blue car", "40=red cars",
                                                       "30=tea cups", "2=tea pot"}));
    QCOMPARE(lastBox(), QString("RESEARCH ACTION FINISHED.\n\r Results found: 6\n\r\n\r "
                                "Sub-results downloaded: 3"));
}

PELIKARD_GUI_TEST_MAIN(TestResearch)
#include "tst_research.moc"
