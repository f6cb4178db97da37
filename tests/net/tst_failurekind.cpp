// What the page loader tells the research about a failed page: the status, the
// kind of failure and a busy answer's Retry-After; and the proxy it goes through.
#include "net/PageLoader.h"
#include "net/ProxySetup.h"
#include "support/ScriptedServer.h"

#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{

// The research's side of a page source: the failures and completions it hears.
class Listener : public PageSource::Events
{
public:
    QList<PageFailure> failures;
    QStringList completed;
    void pageCompleted(PageSource&, const QString& address) override { completed.append(address); }
    void pageFailed(PageSource&, const PageFailure& failure) override { failures.append(failure); }
};

using Kind = PageFailure::Kind;

// A port nothing listens on.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

class TestFailureKind : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void failures_data();
    void failures();
    void proxyArguments_data();
    void proxyArguments();
    void pagesGoThroughTheProxy();
    void bothWaysAskAlike();
    void proxyThatRefuses_data();
    void proxyThatRefuses();

private:
    PageFailure load(const QString& address);
    ScriptedServer server;
};

void TestFailureKind::initTestCase()
{
    QVERIFY(server.isListening());
    server.answer("/busy", 429, "Retry-After: 7\r\n", {});
    server.answer("/down", 503, {}, {});
    server.answer("/dated", 503, "Retry-After: Sun, 06 Nov 1994 08:49:37 GMT\r\n", {});
    server.answer("/gone", 410, {}, {});
    server.answer("/away", 302, "Location: ftp://elsewhere.test/\r\n", {});
}

void TestFailureKind::cleanup()
{
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
}

PageFailure TestFailureKind::load(const QString& address)
{
    PageLoader loader;
    Listener listener;
    loader.setEvents(&listener);
    loader.navigate(address);
    const auto heard = [&] { return listener.failures.size() + listener.completed.size(); };
    if (!QTest::qWaitFor([&] { return heard() > 0; }, 20'000))
        return {u"nothing heard"_s, -1, {}, Kind::Other, {}};
    // One outcome per load: nothing follows a failure.
    QTest::qWait(50);
    if (heard() != 1 || listener.failures.isEmpty())
        return {u"no failure"_s, -1, {}, Kind::Other, {}};
    return listener.failures.first();
}

void TestFailureKind::failures_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("status");
    QTest::addColumn<PageFailure::Kind>("kind");
    QTest::addColumn<QString>("retryAfter");
    QTest::newRow("429 with seconds")
        << server.url(u"/busy"_s) << 429 << Kind::HttpStatus << u"7"_s;
    QTest::newRow("503 without") << server.url(u"/down"_s) << 503 << Kind::HttpStatus << QString();
    QTest::newRow("503 with a date")
        << server.url(u"/dated"_s) << 503 << Kind::HttpStatus << u"Sun, 06 Nov 1994 08:49:37 GMT"_s;
    QTest::newRow("410") << server.url(u"/gone"_s) << 410 << Kind::HttpStatus << QString();
    QTest::newRow("redirect refused")
        << server.url(u"/away"_s) << 302 << Kind::RedirectRefused << QString();
    QTest::newRow("connection refused")
        << u"http://127.0.0.1:%1/"_s.arg(closedPort()) << 0 << Kind::ConnectionRefused << QString();
    QTest::newRow("not a web address")
        << u"mailto:someone@example.test"_s << 0 << Kind::NotWebAddress << QString();
}

void TestFailureKind::failures()
{
    QFETCH(QString, address);
    QFETCH(int, status);
    QFETCH(PageFailure::Kind, kind);
    QFETCH(QString, retryAfter);
    const PageFailure failure = load(address);
    QCOMPARE(failure.status, status);
    QVERIFY2(failure.kind == kind, qPrintable(failure.reason));
    QCOMPARE(failure.retryAfter, retryAfter);
    QVERIFY(!failure.reason.isEmpty());
}

void TestFailureKind::proxyArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("usable");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::newRow("http") << QStringList{u"prog"_s, u"--proxy"_s, u"http://proxy.test:3128"_s}
                          << true << int(QNetworkProxy::HttpProxy) << u"proxy.test"_s << 3128
                          << QString() << QString();
    QTest::newRow("socks5 with user, equals form")
        << QStringList{u"prog"_s, u"--proxy=socks5://ann:s%40cret@10.0.0.1:1080"_s} << true
        << int(QNetworkProxy::Socks5Proxy) << u"10.0.0.1"_s << 1080 << u"ann"_s << u"s@cret"_s;
    QTest::newRow("no port") << QStringList{u"--proxy"_s, u"http://proxy.test"_s} << true
                             << int(QNetworkProxy::HttpProxy) << u"proxy.test"_s << 8080
                             << QString() << QString();
    QTest::newRow("ftp") << QStringList{u"--proxy"_s, u"ftp://proxy.test"_s} << false << 0
                         << QString() << 0 << QString() << QString();
    QTest::newRow("no host") << QStringList{u"--proxy"_s, u"http://"_s} << false << 0 << QString()
                             << 0 << QString() << QString();
    QTest::newRow("a path") << QStringList{u"--proxy"_s, u"http://p.test/x"_s} << false << 0
                            << QString() << 0 << QString() << QString();
}

void TestFailureKind::proxyArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, usable);
    QFETCH(int, type);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QString error;
    QCOMPARE(ProxySetup::useProxy(ProxySetup::proxyArgument(arguments), &error), usable);
    if (!usable) {
        QVERIFY(!error.isEmpty());
        return;
    }
    const QNetworkProxy proxy = QNetworkProxy::applicationProxy();
    QCOMPARE(int(proxy.type()), type);
    QCOMPARE(proxy.hostName(), host);
    QCOMPARE(int(proxy.port()), port);
    QCOMPARE(proxy.user(), user);
    QCOMPARE(proxy.password(), password);
}

void TestFailureKind::pagesGoThroughTheProxy()
{
    // The scripted server plays the proxy: it is asked for the whole address.
    ScriptedServer proxy;
    proxy.answer("http://service.invalid/page", 200, "Content-Type: text/html\r\n",
                 "<table><tr><td>h</td><td>1</td><td>x</td></tr></table>");
    QString error;
    QVERIFY(ProxySetup::useProxy(u"http://127.0.0.1:%1"_s.arg(proxy.serverPort()), &error));
    PageLoader loader;
    Listener listener;
    loader.setEvents(&listener);
    loader.navigate(u"http://service.invalid/page"_s);
    QTRY_COMPARE(listener.completed.size(), 1);
    QVERIFY(listener.failures.isEmpty());
    QCOMPARE(proxy.requests, 1);
}

// The fields of a request head that say what is asked for, not how it travels.
QStringList askingFields(const QByteArray& head)
{
    QStringList fields;
    for (const QByteArray& line : head.split('\n').mid(1)) {
        const QByteArray name = line.left(line.indexOf(':')).trimmed().toLower();
        if (name == "user-agent" || name.startsWith("accept"))
            fields.append(QString::fromLatin1(line.trimmed()));
    }
    fields.sort();
    return fields;
}

void TestFailureKind::bothWaysAskAlike()
{
    // Straight to a server on this machine over the loader's own connection,
    // and through a proxy by Qt's: the server must see the same request.
    ScriptedServer proxy;
    const QByteArray html = "<table><tr><td>h</td></tr></table>";
    proxy.answer("http://service.invalid/page", 200, "Content-Type: text/html\r\n", html);
    proxy.answer("/page", 200, "Content-Type: text/html\r\n", html);
    // A page that loads gives no failure.
    // A page that loads gives no failure.
    QVERIFY(load(proxy.url(u"/page"_s)).address == u"no failure"_s);
    QString error;
    QVERIFY(ProxySetup::useProxy(u"http://127.0.0.1:%1"_s.arg(proxy.serverPort()), &error));
    QVERIFY(load(u"http://service.invalid/page"_s).address == u"no failure"_s);
    QCOMPARE(proxy.received.size(), 2);
    const QStringList direct = askingFields(proxy.received.at(0));
    QVERIFY2(direct.size() == 4, qPrintable(direct.join(u'|')));
    QCOMPARE(direct, askingFields(proxy.received.at(1)));
}

void TestFailureKind::proxyThatRefuses_data()
{
    QTest::addColumn<QString>("proxy");
    QTest::addColumn<PageFailure::Kind>("kind");
    QTest::newRow("refuses") << u"http://127.0.0.1:%1"_s.arg(closedPort()) << Kind::ProxyRefused;
    QTest::newRow("socks5 refuses")
        << u"socks5://127.0.0.1:%1"_s.arg(closedPort()) << Kind::ProxyUnreachable;
    QTest::newRow("not found") << u"http://proxy.invalid:3128"_s << Kind::ProxyUnreachable;
}

void TestFailureKind::proxyThatRefuses()
{
    QFETCH(QString, proxy);
    QFETCH(PageFailure::Kind, kind);
    QString error;
    QVERIFY(ProxySetup::useProxy(proxy, &error));
    // Addresses on this machine bypass the proxy; this one can only go through it.
    const PageFailure failure = load(u"http://service.invalid/page"_s);
    QVERIFY2(failure.kind == kind, qPrintable(failure.reason));
    QVERIFY(!failure.reason.isEmpty());
}

QTEST_MAIN(TestFailureKind)
#include "tst_failurekind.moc"
