/*
 * Checks the suggestion server at two levels: SuggestionIndex reading, matching and page building
 * are called in process, and a pelikard-suggestd started once by initTestCase on port 0 is driven
 * over HTTP. initTestCase must run first, since it reads the port from the server's "listening on"
 * line into base, and get() joins base with a path and waits on the shared QNetworkAccessManager.
 * Tests that need their own data file or raw bytes start a SuggestdProcess or use QTcpSocket
 * directly. cleanupTestCase drops cached connections before terminating the shared server and
 * expects a normal exit with code 0.
 */
#include "SuggestdProcess.h"
#include "SuggestionIndex.h"
#include "core/html/HtmlDocument.h"
#include "support/TestFiles.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <sstream>

using namespace Qt::StringLiterals;

namespace
{

// Reads an index from text as if from a file; when malformed is given, it receives the count of
// unreadable lines.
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
    void pageStaysUnderOneMebibyte();
    void overLongPhrasesSkipped();

    void commandLine_data();
    void commandLine();
    void answersTheResearchRequest();
    void statuses_data();
    void statuses();
    void manyClientsAtOnce();
    void survivesGarbage();

private:
    // base holds the scheme, host and port with nothing after them, so every path given to get()
    // starts with a slash.
    QNetworkReply* get(const QString& pathAndQuery, const QByteArray& method = "GET");
    QString base;
    QProcess server;
    QNetworkAccessManager network;
};

void TestSuggestd::initTestCase()
{
    server.setProgram(QStringLiteral(SUGGESTD_PATH));
    server.setArguments({u"--port"_s, u"0"_s});
    server.start();
    QVERIFY(server.waitForStarted());
    // QTRY_VERIFY keeps the event loop turning until the first line arrives or its default timeout
    // ends.
    QTRY_VERIFY(server.canReadLine());
    const QString line = QString::fromUtf8(server.readLine()).trimmed();
    QVERIFY2(line.startsWith(u"listening on http://127.0.0.1:"_s), qPrintable(line));
    base = line.mid(QStringLiteral("listening on ").size());
    // The line ends one character past the port; chopping that character leaves base ready for
    // paths that begin with "/".
    base.chop(1);
}

void TestSuggestd::cleanupTestCase()
{
    // Idle kept-alive connections would hold the server's shutdown up.
    network.clearConnectionCache();
    server.terminate();
    QVERIFY(server.waitForFinished());
    // On Unix, terminate() sends SIGTERM, so a normal exit with code 0 shows that the server
    // handles the signal and shuts itself down.
    QCOMPARE(server.exitStatus(), QProcess::NormalExit);
    QCOMPARE(server.exitCode(), 0);
}

QNetworkReply* TestSuggestd::get(const QString& pathAndQuery, const QByteArray& method)
{
    // StrictMode makes a malformed address an invalid URL instead of repairing it.
    QNetworkRequest request(QUrl(base + pathAndQuery, QUrl::StrictMode));
    QNetworkReply* reply = network.sendCustomRequest(
        request, method, method == "GET" ? QByteArray() : QByteArray("x"));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // The reply may already be finished before the spy exists, and then the wait is skipped; a
    // timeout only warns, and the caller then finds no HTTP status.
    if (!reply->isFinished() && !finished.wait(10000))
        qWarning("no answer for %s", qPrintable(pathAndQuery));
    // Deletion is deferred so that callers can still read the reply; they read it before the next
    // get, whose wait runs an event loop that may carry out the deletion.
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
    // Only "red car" and "fast  car" are kept: the phrase is trimmed at its ends but keeps its
    // inner double space, and the count " 42 " is read past its spaces.
    QCOMPARE(index.size(), std::size_t(2));
    // The four malformed lines are the one without a tab, "many", "-5" and the empty phrase; the
    // comment and the blank line are not counted.
    QCOMPARE(malformed, std::size_t(4));
    QCOMPARE(phrases(index.query("car").suggestions), (QStringList{u"red car"_s, u"fast  car"_s}));
}

void TestSuggestd::matchesAndOrders()
{
    const SuggestionIndex index =
        indexOf("b garden tools\t10\na garden tools\t10\ngarden tools\t90\n"
                "Garden Hose\t50\ntools\t5\nGARDEN TOOLS UK\t7\n");
    // The query matches regardless of case and of outer or repeated spaces.
    const auto answer = index.query("  Garden  TOOLS ");
    // Higher counts come first; "a garden tools" and "b garden tools" tie at 10 and come out a
    // before b, although the file lists b first. "Garden Hose" and "tools" do not hold the whole
    // query and are left out.
    QCOMPARE(phrases(answer.suggestions), (QStringList{u"garden tools"_s, u"a garden tools"_s,
                                                       u"b garden tools"_s, u"GARDEN TOOLS UK"_s}));
    // Related phrases are the matches other than the exact one.
    QCOMPARE(phrases(answer.related),
             (QStringList{u"a garden tools"_s, u"b garden tools"_s, u"GARDEN TOOLS UK"_s}));
    QVERIFY(index.query("nothing like it").suggestions.empty());
    // A query of only spaces finds nothing rather than everything.
    QVERIFY(index.query("   ").suggestions.empty());

    std::string many;
    for (int i = 0; i < 300; ++i)
        many += "word " + std::to_string(i) + "\t" + std::to_string(i) + "\n";
    const SuggestionIndex big = indexOf(many);
    const auto capped = big.query("word");
    // With 300 matches, both lists stop at their caps, and the highest count, 299, leads.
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
                            QUrl(u"http://127.0.0.1:1/d/searchinventory/suggestion/?term=fish"_s));
    QVERIFY(doc);
    // Five cells: the heading, then a count and a phrase for each of the two matches.
    QCOMPARE(doc->length(u"TD"), 5);
    QCOMPARE(doc->item(u"TD", 0).innerText, QString(u"Count / Search Term"_s));
    QCOMPARE(doc->item(u"TD", 1).innerText, QString(u"30"_s));
    // Cell text reads back as the raw phrase, so "&" and "<chips>" must have been escaped to
    // survive as text rather than as markup.
    QCOMPARE(doc->item(u"TD", 2).innerText, QString(u"fish & <chips>"_s));
    QCOMPARE(doc->item(u"TD", 4).innerText, QString(u"fish+fries=\"yes\""_s));
    // Both phrases contain "fish" without being "fish" itself, so both appear as related links.
    QCOMPARE(doc->length(u"A"), 2);
    // Links are resolved against the page address; the phrase is percent-encoded, with "+" as %2B,
    // "=" as %3D and the quote as %22, and mkt=us&lang=en_US is added.
    QCOMPARE(doc->item(u"A", 1).href,
             QString("http://127.0.0.1:1/d/searchinventory/suggestion/"
                     u"?term=fish%2Bfries%3D%22yes%22&mkt=us&lang=en_US"_s));
}

void TestSuggestd::pageStaysUnderOneMebibyte()
{
    // The longest phrases served, each character escaped to six: 100 rows and
    // 1,000 related links would make a page of 10 MB.
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += "a" + std::string(1019, '"') + std::to_string(1000 + i) + "\t" + std::to_string(i) +
                "\n";
    const SuggestionIndex index = indexOf(text);
    QCOMPARE(index.size(), std::size_t(1000));
    const SuggestionIndex::Answer answer = index.query("a", 1000);
    QCOMPARE(answer.related.size(), std::size_t(1000));
    const std::string html = SuggestionIndex::page("a", answer);
    // The page must stay under maxPageBytes however much the matches would fill.
    QVERIFY2(html.size() < SuggestionIndex::maxPageBytes, std::to_string(html.size()).c_str());
    // The page still ends with its closing tags, so links are dropped whole and the markup is not
    // cut off in the middle.
    QVERIFY(html.ends_with("</ul>\n</body></html>\n"));
    const auto doc =
        HtmlDocument::parse(QByteArray::fromStdString(html),
                            QUrl(u"http://127.0.0.1:1/d/searchinventory/suggestion/?term=a"_s));
    QVERIFY(doc);
    // Every suggestion, then as many links as fit.
    QCOMPARE(doc->length(u"TD"), 1 + 2 * int(SuggestionIndex::maxSuggestions));
    QVERIFY(doc->length(u"A") > 10);
    // Some links fit, but not all 1000.
    QVERIFY(doc->length(u"A") < 1000);
    // The links that fit keep the related order, starting with the first.
    QCOMPARE(doc->item(u"A", 0).innerText, QString::fromStdString(answer.related[0]->phrase));
}

void TestSuggestd::overLongPhrasesSkipped()
{
    // A phrase of megabytes would be copied into every page that matches it.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"long.tsv"_s);
    // "car " with 1 MiB of x and "car " with 1021 y (1025 bytes) are too long; "car " with 1020 z
    // is exactly 1024 bytes and is kept; "no count" lacks a tab and is unreadable.
    QVERIFY(TestFiles::write(path, "car wash\t5\ncar " + QByteArray(1 << 20, 'x') + "\t9\ncar " +
                                       QByteArray(1021, 'y') + "\t8\n" + "car " +
                                       QByteArray(1020, 'z') + "\t7\nno count\n"));
    SuggestdProcess own;
    QVERIFY(own.start({u"--data"_s, path}));
    QByteArray errors;
    // Each read drains the pipe, so stderr is gathered into errors across retries until the
    // summary line has come.
    QTRY_VERIFY((errors += own.process().readAllStandardError())
                    .contains("skipped 2 lines of " + path.toUtf8() +
                              " with a phrase longer than 1024 bytes\n"));
    QVERIFY(errors.contains("skipped 1 unreadable lines of " + path.toUtf8() + "\n"));
    const QList<HttpReply> replies = splitReplies(
        own.exchange("GET /d/searchinventory/suggestion/?term=car HTTP/1.1\r\nHost: x\r\n"
                     "Connection: close\r\n\r\n"));
    QCOMPARE(replies.size(), 1);
    QCOMPARE(replies[0].status, 200);
    // A body under 16 KiB shows that the megabyte phrase was not served.
    QVERIFY(replies[0].body.size() < 16 * 1024);
    QVERIFY(replies[0].body.contains("<td>7</td><td>car zzz"));
    QVERIFY(replies[0].body.contains("<td>5</td><td>car wash</td>"));
    QVERIFY(!replies[0].body.contains("yyy"));
}

void TestSuggestd::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("says");
    // Help and version exit with 0; every usage error is expected to exit with 2.
    QTest::newRow("help") << QStringList{u"--help"_s} << 0 << u"--data FILE"_s;
    QTest::newRow("version") << QStringList{u"--version"_s} << 0
                             << u"pelikard-suggestd " PELIKARD_VERSION "\n"_s;
    QTest::newRow("unknown option") << QStringList{u"--fast"_s} << 2 << u"unknown option --fast"_s;
    QTest::newRow("bad port") << QStringList{u"--port"_s, u"99999"_s} << 2 << u"not a port"_s;
    QTest::newRow("bad time") << QStringList{u"--idle-timeout"_s, u"0"_s} << 2
                              << "not a number of seconds: 0";
    // A --data with nothing after it is reported as an unknown option, not as a missing value.
    QTest::newRow("option without value")
        << QStringList{u"--data"_s} << 2 << u"unknown option --data"_s;
    // --port 0 leaves the data file as the only reason to fail.
    QTest::newRow("missing data") << QStringList{u"--data"_s, u"/no/such/file.tsv"_s, u"--port"_s,
                                                 u"0"_s}
                                  << 2 << "cannot read /no/such/file.tsv";
    QTest::newRow("empty data") << QStringList{u"--data"_s, u"/dev/null"_s, u"--port"_s, u"0"_s}
                                << 2 << "/dev/null is empty";
}

void TestSuggestd::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, says);
    QProcess process;
    process.start(QStringLiteral(SUGGESTD_PATH), arguments);
    // A server that went on to listen would not finish within ten seconds and would fail here.
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitCode(), exitCode);
    const QString output =
        QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    QVERIFY2(output.contains(says), qPrintable(output));
}

void TestSuggestd::answersTheResearchRequest()
{
    // This check and the ones after it rely on the data the server loads when started without
    // --data, which holds "garden tools" with a count of 48000.
    const QString query = u"/d/searchinventory/suggestion/?term=garden%20tools&mkt=us&lang=en_US"_s;
    QNetworkReply* reply = get(query);
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QVERIFY(
        reply->header(QNetworkRequest::ContentTypeHeader).toString().startsWith(u"text/html"_s));
    const auto doc = HtmlDocument::parse(reply->readAll(), QUrl(base + query));
    QVERIFY(doc);
    // Cell 0 is the heading, then weight and phrase pairs.
    QVERIFY(doc->length(u"TD") >= 21);
    QCOMPARE(doc->length(u"TD") % 2, 1);
    QCOMPARE(doc->item(u"TD", 1).innerText, QString(u"48000"_s));
    QCOMPARE(doc->item(u"TD", 2).innerText, QString(u"garden tools"_s));
    // Every phrase cell holds the query, ignoring case.
    for (int i = 2; i < doc->length(u"TD"); i += 2)
        QVERIFY(doc->item(u"TD", i).innerText.contains(u"garden tools"_s, Qt::CaseInsensitive));
    QCOMPARE(doc->length(u"A"), int(SuggestionIndex::maxRelated));
    QVERIFY(doc->item(u"A", 0).href.startsWith(
        base + u"/d/searchinventory/suggestion/?term=new%20garden%20tools&mkt=us"_s));

    // Sub-result pages are of the same form.
    QNetworkReply* sub = get(doc->item(u"A", 0).href.mid(base.size()));
    QCOMPARE(sub->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    const auto subDoc = HtmlDocument::parse(sub->readAll(), QUrl(doc->item(u"A", 0).href));
    QCOMPARE(subDoc->item(u"TD", 2).innerText, QString(u"new garden tools"_s));

    // Terms outside ASCII, and characters that mean something in a query, are plain text.
    QNetworkReply* odd =
        get(u"/d/searchinventory/suggestion/?term=caf%C3%A9%20%26%20%2B%3D&mkt=us&lang=en_US"_s);
    QCOMPARE(odd->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QVERIFY(QString::fromUtf8(odd->readAll()).contains(QString::fromUtf8("café &amp; +=")));
}

void TestSuggestd::statuses_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<int>("status");
    const QString path = u"/d/searchinventory/suggestion/"_s;
    QTest::newRow("missing term") << path + u"?mkt=us&lang=en_US"_s << QByteArray("GET") << 400;
    // A term of only spaces is treated like a missing one.
    QTest::newRow("empty term") << path + u"?term=%20%20&mkt=us"_s << QByteArray("GET") << 400;
    QTest::newRow("unknown path") << "/d/other/?term=x" << QByteArray("GET") << 404;
    QTest::newRow("root") << "/" << QByteArray("GET") << 200;
    QTest::newRow("over-long term")
        << path + u"?term="_s + QString(300, u'a') << QByteArray("GET") << 414;
    // Even a 20000-character address gets a 414 answer rather than a dropped connection.
    QTest::newRow("huge address") << path + u"?term="_s + QString(20000, u'a') << QByteArray("GET")
                                  << 414;
    QTest::newRow("POST") << path + u"?term=x"_s << QByteArray("POST") << 405;
    QTest::newRow("PUT") << path + u"?term=x"_s << QByteArray("PUT") << 405;
    QTest::newRow("DELETE") << path + u"?term=x"_s << QByteArray("DELETE") << 405;
    // HEAD is allowed like GET; every other method listed is refused with 405.
    QTest::newRow("HEAD") << path + u"?term=x"_s << QByteArray("HEAD") << 200;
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
    // A separate manager keeps these requests off the shared one's connections; Qt opens at most
    // six connections to one host, so the 64 requests queue over those, and several go out on each
    // kept-alive connection.
    QNetworkAccessManager crowd;
    for (int i = 0; i < 64; ++i) {
        replies.append(crowd.get(QNetworkRequest(QUrl(
            base + QStringLiteral("/d/searchinventory/suggestion/?term=car%20%1&mkt=us&lang=en_US")
                       .arg(i)))));
    }
    // All 64 replies must finish within 20 seconds while the macro keeps the event loop running.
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
    // The junk covers bytes that are not text, a request line with no path or version, an unknown
    // HTTP version, bad percent escapes, a negative Content-Length and a 100000-byte line.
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
        // The socket waits briefly for any answer, then abort() drops the connection at once
        // instead of closing it in order, which the server must also survive.
        socket.waitForReadyRead(300);
        socket.abort();
    }
    // Afterwards the server must still be running and still answer a normal request.
    QCOMPARE(server.state(), QProcess::Running);
    QNetworkReply* reply = get(u"/d/searchinventory/suggestion/?term=car&mkt=us&lang=en_US"_s);
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
}

// Creates a QCoreApplication without any GUI; the process, the sockets and the network manager
// need its event loop.
QTEST_GUILESS_MAIN(TestSuggestd)
#include "tst_suggestd.moc"
