#include "support/ScriptedServer.h"
#include "net/PageLoader.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>

namespace
{

const QByteArray htmlType = "Content-Type: text/html; charset=utf-8\r\n";
const QByteArray page = "<html><head><base href='/base/'></head><body><table>"
                        "<tr><td colspan=2>Count</td></tr><tr><td>12</td><td>red car</td></tr>"
                        "</table><a href='?term=red%20car'>r</a><a href='/abs'>a</a><a>n</a>"
                        "</body></html>";

// Records every event of a loader, in order, and whether it came from inside Navigate.
struct Events {
    explicit Events(PageLoader& loader)
    {
        QObject::connect(&loader, &PageLoader::DocumentComplete, &loader,
                         [this](QObject*, const QString& url) {
                             log.append("complete " + url);
                             fromInsideNavigate |= inNavigate;
                         });
        QObject::connect(&loader, &PageLoader::NavigateError, &loader,
                         [this](QObject*, const QString& url, const QString&, int status, bool*) {
                             log.append(QStringLiteral("error %1 %2").arg(status).arg(url));
                             fromInsideNavigate |= inNavigate;
                         });
    }
    void navigate(PageLoader& loader, const QString& address)
    {
        inNavigate = true;
        loader.Navigate(address);
        inNavigate = false;
    }
    bool completed() const { return !log.isEmpty() && log.last().startsWith("complete"); }

    QStringList log;
    bool inNavigate = false;
    bool fromInsideNavigate = false;
};

} // namespace

class TestPageLoader : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void readsAPage();
    void aboutBlank();
    void emptyAddressStopsAndStaysQuiet();
    void refusedAddresses_data();
    void refusedAddresses();
    void failedLoads_data();
    void failedLoads();
    void errorDocumentWaitsForTheHandler();
    void handlerThatNavigatesElsewhereGetsNoErrorDocument();
    void stopSilencesTheLoad();
    void newLoadDiscardsParseInFlight();
    void nonHtmlBodyHasNothingToRead();
    void windows1252Page();
    void redirectsAndCookies();

private:
    ScriptedServer server;
};

void TestPageLoader::initTestCase()
{
    QVERIFY(server.isListening());
    server.answer("/page", 200, htmlType, page);
    server.answer("/404", 404, htmlType, "<td>not found</td>");
    server.answer("/500", 500, htmlType, "<td>oops</td>");
    server.answer("/text", 200, "Content-Type: text/plain\r\n", "<td>no</td>");
    server.answer("/image", 200, "Content-Type: image/png\r\n", QByteArray("\x89PNG\r\n\x1a\n", 8));
    server.answer("/cp1252", 200, "Content-Type: text/html; charset=windows-1252\r\n",
                  "<table><tr><td>caf\xe9 \x80</td></tr></table>");
    server.answer("/loop", 302, "Location: /loop\r\n", "");
    server.answer("/ping", 302, "Location: /pong\r\n", "");
    server.answer("/pong", 307, "Location: /ping\r\n", "");
    server.answer("/redirect", 301, "Location: /page\r\n", "");
    server.answer("/tofile", 302, "Location: file:///etc/passwd\r\n", "");
    server.answer("/setcookie", 200, htmlType + "Set-Cookie: flavour=mint; Path=/\r\n", "ok");
    server.on("/cookie", [](QTcpSocket* socket, const QByteArray& request) {
        QByteArray cookie;
        for (const QByteArray& line : request.split('\n')) {
            if (line.toLower().startsWith("cookie:"))
                cookie = line.mid(7).trimmed();
        }
        const QByteArray body = "<table><tr><td>" + cookie + "</td></tr></table>";
        socket->write("HTTP/1.1 200 OK\r\n" + htmlType + "Content-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    });
    server.on("/silent", [](QTcpSocket* socket, const QByteArray&) {
        socket->write("HTTP/1.1 200 OK\r\n" + htmlType + "\r\n<table><tr><td>half");
    });
    server.on("/nothing", [](QTcpSocket*, const QByteArray&) {});
    server.on("/endless", [](QTcpSocket* socket, const QByteArray&) {
        socket->write("HTTP/1.1 200 OK\r\n" + htmlType + "Connection: close\r\n\r\n");
        const QByteArray chunk(1 << 16, 'x');
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [socket, chunk] {
            if (socket->bytesToWrite() < chunk.size())
                socket->write(chunk);
        });
        socket->write(chunk);
    });
    server.on("/huge-length", [](QTcpSocket* socket, const QByteArray&) {
        socket->write("HTTP/1.1 200 OK\r\n" + htmlType + "Content-Length: 900000000\r\n\r\n<td>");
    });
    const QByteArray big = "<table><tr>" + QByteArray("<td>12<td>word").repeated(60000);
    server.answer("/big", 200, htmlType, big);
}

void TestPageLoader::readsAPage()
{
    PageLoader loader;
    QCOMPARE(loader.LocationURL(), QString());
    Events events(loader);
    events.navigate(loader, server.url("/page"));
    QCOMPARE(loader.LocationURL(), server.url("/page"));
    QTRY_VERIFY(events.completed());
    QCOMPARE(events.log, QStringList{"complete " + server.url("/page")});
    QVERIFY(!events.fromInsideNavigate);
    const HtmlDocument& doc = loader.document();
    QCOMPARE(doc.length(u"TD"), 3);
    QCOMPARE(doc.item(u"TD", 2).innerText, QString("red car"));
    QCOMPARE(doc.length(u"A"), 3);
    QCOMPARE(doc.item(u"A", 0).href, server.url("/base/?term=red%20car"));
    QCOMPARE(doc.item(u"A", 1).href, server.url("/abs"));
    QCOMPARE(doc.item(u"A", 2).href, QString());
}

void TestPageLoader::aboutBlank()
{
    PageLoader loader;
    Events events(loader);
    events.navigate(loader, server.url("/page"));
    QTRY_VERIFY(events.completed());
    events.navigate(loader, "about:blank");
    QCOMPARE(loader.LocationURL(), QString("about:blank"));
    QTRY_COMPARE(events.log.size(), 2);
    QCOMPARE(events.log.last(), QString("complete about:blank"));
    QVERIFY(!events.fromInsideNavigate);
    QCOMPARE(loader.document().length(u"TD"), 0);
    QCOMPARE(loader.document().length(u"A"), 0);
}

void TestPageLoader::emptyAddressStopsAndStaysQuiet()
{
    PageLoader loader;
    Events events(loader);
    QSignalSpy asked(&server, &ScriptedServer::requested);
    events.navigate(loader, server.url("/silent"));
    QTRY_COMPARE(asked.count(), 1);
    events.navigate(loader, "");
    QCOMPARE(loader.LocationURL(), QString());
    // A later load completes alone: nothing of the first one slipped in.
    events.navigate(loader, "about:blank");
    QTRY_COMPARE(events.log, QStringList{"complete about:blank"});
    QTest::qWait(100);
    QCOMPARE(events.log, QStringList{"complete about:blank"});
}

void TestPageLoader::refusedAddresses_data()
{
    QTest::addColumn<QString>("address");
    for (const char* address :
         {"javascript:alert(1)", "file:///etc/passwd", "data:text/html,<td>x</td>",
          "mailto:someone@example.com", "ftp://127.0.0.1/x", "http://", "no address at all",
          "about:config", "ABOUT:BLANK"})
        QTest::newRow(address) << QString::fromLatin1(address);
}

void TestPageLoader::refusedAddresses()
{
    QFETCH(QString, address);
    PageLoader loader;
    Events events(loader);
    events.navigate(loader, address);
    QTRY_COMPARE(events.log.size(), 2);
    QCOMPARE(events.log, (QStringList{"error 0 " + address, "complete " + address}));
    QVERIFY(!events.fromInsideNavigate);
    QVERIFY(!loader.errorText().isEmpty());
    QCOMPARE(loader.document().length(u"TD"), 0);
}

void TestPageLoader::failedLoads_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::newRow("404") << "/404" << 404;
    QTest::newRow("500") << "/500" << 500;
    QTest::newRow("server goes silent") << "/silent" << 200;
    QTest::newRow("server never answers") << "/nothing" << 0;
    QTest::newRow("endless body") << "/endless" << 200;
    QTest::newRow("announced body over the cap") << "/huge-length" << 200;
    QTest::newRow("redirect to itself") << "/loop" << 0;
    QTest::newRow("redirect ping-pong") << "/ping" << 0;
    QTest::newRow("redirect to a file") << "/tofile" << 302;
    QTest::newRow("connection refused") << "" << 0;
}

void TestPageLoader::failedLoads()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    QString address = server.url(path);
    if (path.isEmpty()) {
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost, 0);
        address = QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort());
        closed.close();
    }
    PageLoader loader;
    loader.setIdleTimeout(300);
    Events events(loader);
    events.navigate(loader, address);
    QTRY_VERIFY_WITH_TIMEOUT(events.completed(), 10000);
    QCOMPARE(events.log.size(), 2);
    QVERIFY2(events.log.first().startsWith("error "), qPrintable(events.log.first()));
    if (status != 0)
        QVERIFY2(events.log.first().startsWith(QStringLiteral("error %1 ").arg(status)),
                 qPrintable(events.log.first()));
    QVERIFY(!loader.errorText().isEmpty());
    QCOMPARE(loader.document().length(u"TD"), 0);
    QCOMPARE(loader.document().length(u"A"), 0);
}

void TestPageLoader::errorDocumentWaitsForTheHandler()
{
    PageLoader loader;
    QStringList order;
    connect(&loader, &PageLoader::NavigateError, this, [&] {
        order.append("error begins");
        // As a modal message box would: events go on being delivered meanwhile.
        QEventLoop box;
        QTimer::singleShot(100, &box, &QEventLoop::quit);
        box.exec();
        order.append("error ends");
    });
    connect(&loader, &PageLoader::DocumentComplete, this, [&] { order.append("complete"); });
    loader.Navigate(server.url("/404"));
    QTRY_COMPARE(order.size(), 3);
    QCOMPARE(order, (QStringList{"error begins", "error ends", "complete"}));
}

void TestPageLoader::handlerThatNavigatesElsewhereGetsNoErrorDocument()
{
    PageLoader loader;
    Events events(loader);
    connect(
        &loader, &PageLoader::NavigateError, this, [&] { loader.Navigate("about:blank"); },
        Qt::DirectConnection);
    events.navigate(loader, server.url("/404"));
    QTRY_COMPARE(events.log.size(), 2);
    QCOMPARE(events.log.last(), QString("complete about:blank"));
    QTest::qWait(50);
    QCOMPARE(events.log.size(), 2);
}

void TestPageLoader::stopSilencesTheLoad()
{
    PageLoader loader;
    Events events(loader);
    QSignalSpy asked(&server, &ScriptedServer::requested);
    events.navigate(loader, server.url("/silent"));
    QTRY_COMPARE(asked.count(), 1);
    loader.Stop();
    QCOMPARE(loader.LocationURL(), server.url("/silent"));
    QTest::qWait(200);
    QCOMPARE(events.log, QStringList{});
    // A stopped failure raises nothing either.
    events.navigate(loader, "javascript:void(0)");
    loader.Stop();
    QTest::qWait(50);
    QCOMPARE(events.log, QStringList{});
}

void TestPageLoader::newLoadDiscardsParseInFlight()
{
    PageLoader loader;
    Events events(loader);
    QSignalSpy asked(&server, &ScriptedServer::requested);
    events.navigate(loader, server.url("/big"));
    QTRY_COMPARE(asked.count(), 1);
    // Whether the big page is still arriving or already being parsed, it is dropped.
    QTest::qWait(30);
    events.navigate(loader, "about:blank");
    QTRY_COMPARE(events.log, QStringList{"complete about:blank"});
    QTest::qWait(300);
    QCOMPARE(events.log, QStringList{"complete about:blank"});
    QCOMPARE(loader.document().length(u"TD"), 0);
}

void TestPageLoader::nonHtmlBodyHasNothingToRead()
{
    for (const char* path : {"/text", "/image"}) {
        PageLoader loader;
        Events events(loader);
        events.navigate(loader, server.url(path));
        QTRY_VERIFY(events.completed());
        QCOMPARE(events.log.size(), 1);
        QCOMPARE(loader.document().length(u"TD"), 0);
    }
}

void TestPageLoader::windows1252Page()
{
    PageLoader loader;
    Events events(loader);
    events.navigate(loader, server.url("/cp1252"));
    QTRY_VERIFY(events.completed());
    QCOMPARE(loader.document().item(u"TD", 0).innerText, QString::fromUtf8("café €"));
}

void TestPageLoader::redirectsAndCookies()
{
    PageLoader loader;
    Events events(loader);
    events.navigate(loader, server.url("/redirect"));
    QTRY_VERIFY(events.completed());
    QCOMPARE(events.log, QStringList{"complete " + server.url("/page")});
    QCOMPARE(loader.LocationURL(), server.url("/page"));
    QCOMPARE(loader.document().length(u"TD"), 3);

    events.navigate(loader, server.url("/setcookie"));
    QTRY_COMPARE(events.log.size(), 2);
    events.navigate(loader, server.url("/cookie"));
    QTRY_COMPARE(events.log.size(), 3);
    QCOMPARE(loader.document().item(u"TD", 0).innerText, QString("flavour=mint"));

    // Each loader keeps its own cookies.
    PageLoader other;
    Events otherEvents(other);
    otherEvents.navigate(other, server.url("/cookie"));
    QTRY_VERIFY(otherEvents.completed());
    QCOMPARE(other.document().item(u"TD", 0).innerText, QString());
}

QTEST_GUILESS_MAIN(TestPageLoader)
#include "tst_pageloader.moc"
