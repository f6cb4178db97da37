#include "SuggestionIndex.h"
#include "core/research/HtmlDocument.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QTest>
#include <sstream>

namespace
{

SuggestionIndex indexOf(const std::string& text, std::size_t* malformed = nullptr)
{
    std::istringstream in(text);
    return SuggestionIndex::read(in, malformed);
}

QStringList phrases(const std::vector<const SuggestionIndex::Keyword*>& keywords)
{
    QStringList out;
    for (const auto* k : keywords)
        out.append(QString::fromStdString(k->phrase));
    return out;
}

} // namespace

class TestSuggestd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void readsKeywordFiles();
    void matchesAndOrders();
    void pageEscapesAndLinks();

    void commandLine_data();
    void commandLine();
    void answersTheResearchRequest();
    void statuses_data();
    void statuses();
    void manyClientsAtOnce();
    void survivesGarbage();

private:
    QNetworkReply* get(const QString& pathAndQuery, const QByteArray& method = "GET");
    QString base;
    QProcess server;
    QNetworkAccessManager network;
};

void TestSuggestd::initTestCase()
{
    server.setProgram(QStringLiteral(SUGGESTD_PATH));
    server.setArguments({"--port", "0"});
    server.start();
    QVERIFY(server.waitForStarted());
    QTRY_VERIFY(server.canReadLine());
    const QString line = QString::fromUtf8(server.readLine()).trimmed();
    QVERIFY2(line.startsWith("listening on http://127.0.0.1:"), qPrintable(line));
    base = line.mid(QStringLiteral("listening on ").size());
    base.chop(1);
}

void TestSuggestd::cleanupTestCase()
{
    // Idle kept-alive connections would hold the server's shutdown up.
    network.clearConnectionCache();
    server.terminate();
    QVERIFY(server.waitForFinished());
    QCOMPARE(server.exitStatus(), QProcess::NormalExit);
    QCOMPARE(server.exitCode(), 0);
}

QNetworkReply* TestSuggestd::get(const QString& pathAndQuery, const QByteArray& method)
{
    QNetworkRequest request(QUrl(base + pathAndQuery, QUrl::StrictMode));
    QNetworkReply* reply = network.sendCustomRequest(
        request, method, method == "GET" ? QByteArray() : QByteArray("x"));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished() && !finished.wait(10000))
        qWarning("no answer for %s", qPrintable(pathAndQuery));
    reply->deleteLater();
    return reply;
}

void TestSuggestd::readsKeywordFiles()
{
    std::size_t malformed = 0;
    const SuggestionIndex index =
        indexOf("# comment\r\nred car\t120\r\n\r\nno tab here\nblue car\tmany\n"
                "green car\t-5\n\t7\nfast  car \t 42 \n",
                &malformed);
    QCOMPARE(index.size(), std::size_t(2));
    QCOMPARE(malformed, std::size_t(4));
    QCOMPARE(phrases(index.query("car").suggestions), (QStringList{"red car", "fast  car"}));
}

void TestSuggestd::matchesAndOrders()
{
    const SuggestionIndex index =
        indexOf("b garden tools\t10\na garden tools\t10\ngarden tools\t90\n"
                "Garden Hose\t50\ntools\t5\nGARDEN TOOLS UK\t7\n");
    const auto answer = index.query("  Garden  TOOLS ");
    QCOMPARE(phrases(answer.suggestions),
             (QStringList{"garden tools", "a garden tools", "b garden tools", "GARDEN TOOLS UK"}));
    QCOMPARE(phrases(answer.related),
             (QStringList{"a garden tools", "b garden tools", "GARDEN TOOLS UK"}));
    QVERIFY(index.query("nothing like it").suggestions.empty());
    QVERIFY(index.query("   ").suggestions.empty());

    std::string many;
    for (int i = 0; i < 300; ++i)
        many += "word " + std::to_string(i) + "\t" + std::to_string(i) + "\n";
    const SuggestionIndex big = indexOf(many);
    const auto capped = big.query("word");
    QCOMPARE(capped.suggestions.size(), SuggestionIndex::maxSuggestions);
    QCOMPARE(capped.related.size(), SuggestionIndex::maxRelated);
    QCOMPARE(capped.suggestions.front()->count, 299);
}

void TestSuggestd::pageEscapesAndLinks()
{
    const SuggestionIndex index = indexOf("fish & <chips>\t30\nfish+fries=\"yes\"\t20\n");
    const std::string html = SuggestionIndex::page("fish <b>", index.query("fish"));
    const auto doc =
        HtmlDocument::parse(QByteArray::fromStdString(html),
                            QUrl("http://127.0.0.1:1/d/searchinventory/suggestion/?term=fish"));
    QVERIFY(doc);
    QCOMPARE(doc->length(u"TD"), 5);
    QCOMPARE(doc->item(u"TD", 0).innerText, QString("Count / Search Term"));
    QCOMPARE(doc->item(u"TD", 1).innerText, QString("30"));
    QCOMPARE(doc->item(u"TD", 2).innerText, QString("fish & <chips>"));
    QCOMPARE(doc->item(u"TD", 4).innerText, QString("fish+fries=\"yes\""));
    QCOMPARE(doc->length(u"A"), 2);
    QCOMPARE(doc->item(u"A", 1).href, QString("http://127.0.0.1:1/d/searchinventory/suggestion/"
                                              "?term=fish%2Bfries%3D%22yes%22&mkt=us&lang=en_US"));
}

void TestSuggestd::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("says");
    QTest::newRow("help") << QStringList{"--help"} << 0 << "--data FILE";
    QTest::newRow("unknown option") << QStringList{"--fast"} << 2 << "unknown option --fast";
    QTest::newRow("bad port") << QStringList{"--port", "99999"} << 2 << "not a port";
    QTest::newRow("bad time") << QStringList{"--idle-timeout", "0"} << 2
                              << "not a number of seconds: 0";
    QTest::newRow("option without value") << QStringList{"--data"} << 2 << "unknown option --data";
    QTest::newRow("missing data") << QStringList{"--data", "/no/such/file.tsv", "--port", "0"} << 2
                                  << "cannot read /no/such/file.tsv";
    QTest::newRow("empty data") << QStringList{"--data", "/dev/null", "--port", "0"} << 2
                                << "/dev/null is empty";
}

void TestSuggestd::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, says);
    QProcess process;
    process.start(QStringLiteral(SUGGESTD_PATH), arguments);
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitCode(), exitCode);
    const QString output =
        QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    QVERIFY2(output.contains(says), qPrintable(output));
}

void TestSuggestd::answersTheResearchRequest()
{
    const QString query = "/d/searchinventory/suggestion/?term=garden%20tools&mkt=us&lang=en_US";
    QNetworkReply* reply = get(query);
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QVERIFY(reply->header(QNetworkRequest::ContentTypeHeader).toString().startsWith("text/html"));
    const auto doc = HtmlDocument::parse(reply->readAll(), QUrl(base + query));
    QVERIFY(doc);
    // Cell 0 is the heading, then weight and phrase pairs.
    QVERIFY(doc->length(u"TD") >= 21);
    QCOMPARE(doc->length(u"TD") % 2, 1);
    QCOMPARE(doc->item(u"TD", 1).innerText, QString("48000"));
    QCOMPARE(doc->item(u"TD", 2).innerText, QString("garden tools"));
    for (int i = 2; i < doc->length(u"TD"); i += 2)
        QVERIFY(doc->item(u"TD", i).innerText.contains("garden tools", Qt::CaseInsensitive));
    QCOMPARE(doc->length(u"A"), int(SuggestionIndex::maxRelated));
    QVERIFY(doc->item(u"A", 0).href.startsWith(
        base + "/d/searchinventory/suggestion/?term=new%20garden%20tools&mkt=us"));

    // Sub-result pages are of the same form.
    QNetworkReply* sub = get(doc->item(u"A", 0).href.mid(base.size()));
    QCOMPARE(sub->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    const auto subDoc = HtmlDocument::parse(sub->readAll(), QUrl(doc->item(u"A", 0).href));
    QCOMPARE(subDoc->item(u"TD", 2).innerText, QString("new garden tools"));

    // Terms outside ASCII, and characters that mean something in a query, are plain text.
    QNetworkReply* odd =
        get("/d/searchinventory/suggestion/?term=caf%C3%A9%20%26%20%2B%3D&mkt=us&lang=en_US");
    QCOMPARE(odd->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QVERIFY(QString::fromUtf8(odd->readAll()).contains(QString::fromUtf8("café &amp; +=")));
}

void TestSuggestd::statuses_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<int>("status");
    const QString path = "/d/searchinventory/suggestion/";
    QTest::newRow("missing term") << path + "?mkt=us&lang=en_US" << QByteArray("GET") << 400;
    QTest::newRow("empty term") << path + "?term=%20%20&mkt=us" << QByteArray("GET") << 400;
    QTest::newRow("unknown path") << "/d/other/?term=x" << QByteArray("GET") << 404;
    QTest::newRow("root") << "/" << QByteArray("GET") << 200;
    QTest::newRow("over-long term")
        << path + "?term=" + QString(300, 'a') << QByteArray("GET") << 414;
    QTest::newRow("huge address") << path + "?term=" + QString(20000, 'a') << QByteArray("GET")
                                  << 414;
    QTest::newRow("POST") << path + "?term=x" << QByteArray("POST") << 405;
    QTest::newRow("PUT") << path + "?term=x" << QByteArray("PUT") << 405;
    QTest::newRow("DELETE") << path + "?term=x" << QByteArray("DELETE") << 405;
    QTest::newRow("HEAD") << path + "?term=x" << QByteArray("HEAD") << 200;
}

void TestSuggestd::statuses()
{
    QFETCH(QString, request);
    QFETCH(QByteArray, method);
    QFETCH(int, status);
    QNetworkReply* reply = get(request, method);
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
}

void TestSuggestd::manyClientsAtOnce()
{
    QList<QNetworkReply*> replies;
    QNetworkAccessManager crowd;
    for (int i = 0; i < 64; ++i) {
        replies.append(crowd.get(QNetworkRequest(QUrl(
            base + QStringLiteral("/d/searchinventory/suggestion/?term=car%20%1&mkt=us&lang=en_US")
                       .arg(i)))));
    }
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(replies.begin(), replies.end(),
                                         [](QNetworkReply* r) { return r->isFinished(); }),
                             20000);
    for (QNetworkReply* reply : replies) {
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        reply->deleteLater();
    }
}

void TestSuggestd::survivesGarbage()
{
    const QList<QByteArray> junk{
        QByteArray("\x00\xff\xfe garbage\r\n\r\n", 15),
        "GET\r\n\r\n",
        "GET / HTTP/9.9\r\n\r\n",
        "GET /d/searchinventory/suggestion/?term=%zz%% HTTP/1.1\r\nHost: x\r\n\r\n",
        "GET /d/searchinventory/suggestion/?term=x HTTP/1.1\r\nContent-Length: -5\r\n\r\n",
        QByteArray(100000, 'A') + "\r\n\r\n"};
    const QUrl url(base);
    for (const QByteArray& bytes : junk) {
        QTcpSocket socket;
        socket.connectToHost(url.host(), quint16(url.port()));
        QVERIFY(socket.waitForConnected(5000));
        socket.write(bytes);
        socket.waitForBytesWritten(5000);
        socket.waitForReadyRead(300);
        socket.abort();
    }
    QCOMPARE(server.state(), QProcess::Running);
    QNetworkReply* reply = get("/d/searchinventory/suggestion/?term=car&mkt=us&lang=en_US");
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
}

QTEST_GUILESS_MAIN(TestSuggestd)
#include "tst_suggestd.moc"
