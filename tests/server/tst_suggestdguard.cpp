// pelikard-suggestd against slow, greedy and odd clients, over real connections.
#include "SuggestdProcess.h"
#include "support/TestFiles.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <sys/socket.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{

// Starts pelikard-suggestd as a child process and drives it over real TCP connections: clients
// that trickle, stall, leave or flood, heads past each limit, refused methods, Range headers, odd
// bytes in terms, pipelined requests, bursts of connects, a clash over a port, binding beyond
// loopback, and SIGTERM. Each test makes its own SuggestdProcess and talks to it through
// QTcpSocket, QNetworkAccessManager or RawConnections, then reads statuses with statusesOf or
// splitReplies. request builds a suggestion GET for a term and leaves room for extra header lines
// before the closing blank line. Time bounds are loose ceilings, so a busy machine still passes
// while a server that stalls fails.
const QByteArray path = "/d/searchinventory/suggestion/"_ba;

// extra must end in CRLF, as only the final blank line is appended; with no Connection header an
// HTTP/1.1 connection stays open after the answer.
QByteArray request(const QByteArray& term, const QByteArray& extra = {})
{
    return "GET " + path + "?term=" + term + "&mkt=us&lang=en_US HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
           extra + "\r\n";
}

} // namespace

class TestSuggestdGuard : public QObject
{
    Q_OBJECT
private slots:
    void connectionsClosed_data();
    void connectionsClosed();
    void othersAnsweredBesideSlowConnections();
    void goneClientsFreeTheirPlaces();
    void idleConnectionsMakeRoom();
    void headLimits_data();
    void headLimits();
    void memoryStaysBoundedUnderFloods();
    void methodsRefused_data();
    void methodsRefused();
    void rangeIgnored();
    void termBytesCleaned_data();
    void termBytesCleaned();
    void pipelinedAnsweredInOrder_data();
    void pipelinedAnsweredInOrder();
    void manyConnectsAtOnce();
    void secondServerOnSamePort();
    void nonLoopbackWarning_data();
    void nonLoopbackWarning();
    void sigtermEndsQuickly();
    void sigtermEndsQuicklyWhileAnswering();
};

void TestSuggestdGuard::connectionsClosed_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<bool>("trickle");
    QTest::addColumn<int>("notBefore");
    QTest::addColumn<int>("notAfter");
    // Head timeout 3 s, idle timeout 1 s (each may run up to a second over).
    QTest::newRow("head trickling a byte every 250 ms")
        << "GET " + path + "?term=car HTTP/1.1\r\nX-Slow: " << true << 2900 << 8000;
    // Nothing sent: the idle timeout of 1 s closes it, so between 0.9 and 2.9 s.
    QTest::newRow("silent connection") << QByteArray() << false << 900 << 2900;
    // A partial head with no further bytes is also closed within the idle window, not the 3 s head
    // timeout.
    QTest::newRow("half a head, then silence")
        << "GET / HTTP/1.1\r\nHost:"_ba << false << 900 << 2900;
    // A whole request is answered, then the idle timeout closes the connection.
    QTest::newRow("kept alive after an answer") << request("car") << false << 900 << 2900;
}

void TestSuggestdGuard::connectionsClosed()
{
    QFETCH(QByteArray, sent);
    QFETCH(bool, trickle);
    QFETCH(int, notBefore);
    QFETCH(int, notAfter);
    SuggestdProcess server;
    // A head timeout longer than the idle one tells apart which timer closed each row.
    QVERIFY(server.start({u"--head-timeout"_s, u"3"_s, u"--idle-timeout"_s, u"1"_s}));
    std::unique_ptr<QTcpSocket> socket(server.connect());
    QVERIFY(socket->waitForConnected(5000));
    QElapsedTimer open;
    open.start();
    socket->write(sent);
    QTimer dripping;
    // In the trickle row each 'a' extends the header value without ever a CRLF, so bytes keep
    // coming yet the head never ends and only the 3 s head timeout can close it.
    QObject::connect(&dripping, &QTimer::timeout, [&] { socket->write("a"); });
    if (trickle)
        dripping.start(250);
    QByteArray received;
    // Collects any answer so the final check can tell a whole head from a partial one.
    QObject::connect(socket.get(), &QTcpSocket::readyRead, [&] { received += socket->readAll(); });
    // Waits for the server to close, failing if it takes longer than notAfter milliseconds.
    QTRY_VERIFY_WITH_TIMEOUT(socket->state() == QAbstractSocket::UnconnectedState, notAfter);
    const qint64 closedAfter = open.elapsed();
    QVERIFY2(closedAfter >= notBefore, qPrintable(QString::number(closedAfter)));
    // Only a whole head gets an answer.
    QCOMPARE(statusesOf(received), sent.endsWith("\r\n\r\n") ? QList<int>{200} : QList<int>{});
}

void TestSuggestdGuard::othersAnsweredBesideSlowConnections()
{
    SuggestdProcess server;
    QVERIFY(server.start());
    std::vector<std::unique_ptr<QTcpSocket>> slow;
    // 256 connections send a request line and never finish the head.
    for (int i = 0; i < 256; ++i) {
        slow.emplace_back(server.connect());
        QVERIFY(slow.back()->waitForConnected(5000));
        slow.back()->write("GET " + path + "?term=car HTTP/1.1\r\n");
    }
    QTimer dripping;
    // Once a second each slow connection gets one more header byte, never a CRLF, so none of them
    // stays silent.
    QObject::connect(&dripping, &QTimer::timeout, [&] {
        for (auto& socket : slow)
            socket->write("X");
    });
    dripping.start(1000);

    // A separate client whose requests must be answered promptly beside the slow ones.
    QNetworkAccessManager network;
    QList<qint64> waits;
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer clock;
        clock.start();
        // The term differs on each pass, car0 to car19, so each is a distinct request.
        std::unique_ptr<QNetworkReply> reply(network.get(
            QNetworkRequest(QUrl(u"http://127.0.0.1:%1%2?term=car%3&mkt=us"_s.arg(server.port())
                                     .arg(QString::fromLatin1(path))
                                     .arg(i)))));
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 5000);
        waits.append(clock.elapsed());
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    }
    std::sort(waits.begin(), waits.end());
    // Twenty sorted waits, so index 10 is the median.
    qInfo("beside 256 slow connections: median %lld ms, slowest %lld ms", waits[10], waits.last());
    // Generous for a loaded machine and a sanitizer build: a starved server never answers.
    QVERIFY(waits.last() < 2000);
    // None of the slow connections was closed during the run.
    for (auto& socket : slow)
        QCOMPARE(socket->state(), QAbstractSocket::ConnectedState);
}

void TestSuggestdGuard::goneClientsFreeTheirPlaces()
{
    // More clients than the server takes at once each send part of a head and
    // leave. Held until they timed out, they would keep the next client waiting
    // for the idle timeout, here 30 s.
    SuggestdProcess server;
    // Both timeouts at 30 s, so waiting for them would take far longer than the 10 s bound below.
    QVERIFY(server.start({u"--head-timeout"_s, u"30"_s, u"--idle-timeout"_s, u"30"_s}));
    // 1,100 connections, one after another; each socket is destroyed, and so closed, at the end of
    // its pass.
    for (int i = 0; i < 1100; ++i) {
        QTcpSocket socket;
        socket.connectToHost(u"127.0.0.1"_s, server.port());
        QVERIFY(socket.waitForConnected(5000));
        socket.write("GET " + path + "?term=car HTTP/1.1\r\nX-Gone: ");
        // The partial head must leave before the close, so the server really holds an unfinished
        // request.
        QVERIFY(socket.waitForBytesWritten(5000));
    }
    QElapsedTimer clock;
    clock.start();
    // The extra client must get its 200 without waiting out a timeout.
    QCOMPARE(statusesOf(server.exchange(request("car", "Connection: close\r\n"))), QList<int>{200});
    qInfo("answered after %lld ms", clock.elapsed());
    QVERIFY(clock.elapsed() < 10000);
}

void TestSuggestdGuard::idleConnectionsMakeRoom()
{
    // One client holds 1,500 connections that never send a thing, half again the
    // server's places, and opens a new one for each the server closes. Others
    // still get in at once; else they would wait in the listen queue until the
    // idle ones timed out, here after 30 s.
    if (!RawConnections::allowFiles(4096))
        QSKIP("this process may not open enough files");
    SuggestdProcess server;
    QVERIFY(server.start({u"--head-timeout"_s, u"30"_s, u"--idle-timeout"_s, u"30"_s}));
    // Plain sockets from RawConnections; the file limit raised above allows 1,500 of them plus the
    // probes.
    RawConnections idle(server.port());
    QVERIFY(idle.open(1500));
    int reopened = 0;
    QTimer churning;
    // Every 5 ms each connection the server closed is opened again, and the count adds up how many
    // were.
    QObject::connect(&churning, &QTimer::timeout, [&] { reopened += idle.reopenClosed(); });
    churning.start(5);

    QList<qint64> waits;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer clock;
        clock.start();
        // A fresh connection per probe, answered and closed through Connection: close.
        std::unique_ptr<QTcpSocket> probe(server.connect());
        QByteArray received;
        // -1 until the disconnect signal records the time, which the wait below polls.
        qint64 answeredAfter = -1;
        QObject::connect(probe.get(), &QTcpSocket::connected,
                         [&] { probe->write(request("car", "Connection: close\r\n")); });
        QObject::connect(probe.get(), &QTcpSocket::readyRead,
                         [&] { received += probe->readAll(); });
        // The server closes after answering, so the disconnect marks when the whole answer
        // arrived.
        QObject::connect(probe.get(), &QTcpSocket::disconnected,
                         [&] { answeredAfter = clock.elapsed(); });
        QTRY_VERIFY_WITH_TIMEOUT(answeredAfter >= 0, 5000);
        QCOMPARE(statusesOf(received), QList<int>{200});
        waits.append(answeredAfter);
    }
    std::sort(waits.begin(), waits.end());
    qInfo("beside 1,500 idle connections reopened: answered after %lld to %lld ms", waits.first(),
          waits.last());
    // Generous for a loaded machine and a sanitizer build.
    QVERIFY(waits.last() < 1000);
    // Room was made by closing idle ones, which their client opened again.
    QTRY_VERIFY(reopened >= 500);
}

void TestSuggestdGuard::headLimits_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<int>("status");
    const QByteArray start = "GET " + path + "?term=car&pad=";
    const QByteArray end = " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    // The request line is start + pad + " HTTP/1.1"; the pad is 8192 - 9 - start.size() bytes, so
    // the line without its CRLF is exactly 8192 bytes and still accepted.
    QTest::newRow("request line of 8 KiB")
        << start + QByteArray(8192 - 9 - start.size(), 'p') + end << 200;
    // 9,216 bytes of pad alone puts the line over the limit: 414.
    QTest::newRow("request line of 9 KiB") << start + QByteArray(9216, 'p') + end << 414;
    QTest::newRow("request line of 1 MiB") << start + QByteArray(1 << 20, 'p') + end << 414;
    // request already sends Host, so 99 extra headers make 100 and pass; 100 extra make 101 and
    // get 431.
    QTest::newRow("100 headers") << request("car", QByteArray("X-Many: 1\r\n").repeated(99)) << 200;
    QTest::newRow("101 headers") << request("car", QByteArray("X-Many: 1\r\n").repeated(100))
                                 << 431;
    QTest::newRow("5000 headers") << request("car", QByteArray("X-Many: 1\r\n").repeated(5000))
                                  << 431;
    // A single header of 31 KiB passes and one of 33 KiB is refused, so the head limit lies
    // between them.
    QTest::newRow("one header of 31 KiB")
        << request("car", "X-Big: " + QByteArray(31 * 1024, 'b') + "\r\n") << 200;
    QTest::newRow("one header of 33 KiB")
        << request("car", "X-Big: " + QByteArray(33 * 1024, 'b') + "\r\n") << 431;
    QTest::newRow("one header of 1 MiB")
        << request("car", "X-Big: " + QByteArray(1 << 20, 'b') + "\r\n") << 431;
}

void TestSuggestdGuard::headLimits()
{
    QFETCH(QByteArray, sent);
    QFETCH(int, status);
    SuggestdProcess server;
    QVERIFY(server.start());
    QTcpSocket socket;
    socket.connectToHost(u"127.0.0.1"_s, server.port());
    QVERIFY(socket.waitForConnected(5000));
    socket.write(sent);
    QByteArray received;
    // Reads until the end of the response head, which holds the status.
    QTRY_VERIFY_WITH_TIMEOUT((received += socket.readAll()).contains("\r\n\r\n"), 10000);
    // "HTTP/1.1 " is 9 bytes, so bytes 9 to 11 are the status digits.
    QCOMPARE(received.mid(9, 3).toInt(), status);
    // A refused head closes its connection.
    if (status != 200)
        QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::UnconnectedState, 10000);
}

void TestSuggestdGuard::memoryStaysBoundedUnderFloods()
{
    SuggestdProcess server;
    QVERIFY(server.start());
    // 200 connections each sending 1 MiB of small headers, then 200 sending a
    // request line of 1 MiB, all at once.
    const QByteArray headers = "GET " + path + "?term=car HTTP/1.1\r\n" +
                               QByteArray("X-Flood: aaaaaaaaaaaaaaaaaaaa\r\n").repeated(33000);
    // A request line of 1 MiB with no line end at all.
    const QByteArray line = "GET /" + QByteArray(1 << 20, 'a');
    std::vector<std::unique_ptr<QTcpSocket>> flood;
    // 200 connections for each flood, 400 in all, opened without waiting between them.
    for (const QByteArray* bytes : {&headers, &line}) {
        for (int i = 0; i < 200; ++i) {
            flood.emplace_back(server.connect());
            flood.back()->write(*bytes);
        }
    }
    // Every flood connection must be closed by the server within 30 s.
    QTRY_VERIFY_WITH_TIMEOUT(
        std::all_of(flood.begin(), flood.end(),
                    [](const auto& s) { return s->state() == QAbstractSocket::UnconnectedState; }),
        30000);
    // Each header line is 31 bytes, so 33,000 of them come to about 1 MiB per connection;
    // buffering every flood whole would take some 400 MB, far past the 64 MB allowed here.
    const qint64 peak = server.peakMegabytes();
    qInfo("peak memory after the floods: %lld MB", peak);
    QVERIFY(peak > 0);
    QVERIFY(peak < 64);
    // The server still answers after the floods.
    QCOMPARE(statusesOf(server.exchange(request("car", "Connection: close\r\n"))), QList<int>{200});
}

void TestSuggestdGuard::methodsRefused_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<int>("status");
    const QByteArray rest = " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    QTest::newRow("TRACE") << "TRACE " + path + "?term=car" + rest << 405;
    // CONNECT uses an authority target, not a path, and is still refused with 405.
    QTest::newRow("CONNECT") << "CONNECT 127.0.0.1:443" + rest << 405;
    QTest::newRow("unknown method") << "BREW " + path + "?term=car" + rest << 405;
    // A method on another address gets 405 too, not 404.
    QTest::newRow("PROPFIND elsewhere") << "PROPFIND /" + rest << 405;
    QTest::newRow("GET") << "GET " + path + "?term=car" + rest << 200;
}

void TestSuggestdGuard::methodsRefused()
{
    QFETCH(QByteArray, sent);
    QFETCH(int, status);
    SuggestdProcess server;
    QVERIFY(server.start());
    const QList<HttpReply> replies = splitReplies(server.exchange(sent));
    QCOMPARE(replies.size(), 1);
    QCOMPARE(replies[0].status, status);
    // Allow is sent with a 405 and only then.
    QCOMPARE(replies[0].head.contains("Allow: GET, HEAD\r\n"), status == 405);
}

void TestSuggestdGuard::rangeIgnored()
{
    SuggestdProcess server;
    QVERIFY(server.start());
    // One thousand single-byte ranges: 0-0, 1-1, up to 999-999.
    QByteArray ranges = "Range: bytes=0-0";
    for (int i = 1; i < 1000; ++i)
        ranges += "," + QByteArray::number(i) + "-" + QByteArray::number(i);
    const QList<HttpReply> plain =
        splitReplies(server.exchange(request("car", "Connection: close\r\n")));
    const QList<HttpReply> ranged =
        splitReplies(server.exchange(request("car", ranges + "\r\nConnection: close\r\n")));
    QCOMPARE(ranged.size(), 1);
    QCOMPARE(ranged[0].status, 200);
    // value(0) gives an empty body if the plain exchange returned nothing, so the comparison fails
    // rather than reading past the list.
    QCOMPARE(ranged[0].body, plain.value(0).body);
    // toLower makes the header check case-insensitive.
    QVERIFY(!ranged[0].head.toLower().contains("content-range"));
}

void TestSuggestdGuard::termBytesCleaned_data()
{
    QTest::addColumn<QByteArray>("term");
    QTest::addColumn<QByteArray>("shown");
    // A NUL byte is dropped outright.
    QTest::newRow("NUL") << "gar%00den"_ba
                         << "garden"_ba;
    // Each of the two stray bytes becomes its own three-byte replacement character.
    QTest::newRow("stray bytes") << "a%FF%FEb"_ba
                                 << "a\xEF\xBF\xBD\xEF\xBF\xBD"
                                    "b"_ba;
    // A lead byte with its continuation cut off becomes one replacement character.
    QTest::newRow("cut sequence") << "caf%C3"_ba
                                  << "caf\xEF\xBF\xBD"_ba;
    // The stray byte is sent raw in the request line, not percent-encoded.
    QTest::newRow("raw stray byte") << "a\xFF"
                                       "b"_ba
                                    << "a\xEF\xBF\xBD"
                                       "b"_ba;
}

void TestSuggestdGuard::termBytesCleaned()
{
    QFETCH(QByteArray, term);
    QFETCH(QByteArray, shown);
    SuggestdProcess server;
    QVERIFY(server.start());
    const QList<HttpReply> replies =
        splitReplies(server.exchange(request(term, "Connection: close\r\n")));
    QCOMPARE(replies.size(), 1);
    QCOMPARE(replies[0].status, 200);
    // The cleaned term is shown in bold on the result page.
    QVERIFY(replies[0].body.contains("<b>" + shown + "</b>"));
    QVERIFY(!replies[0].body.contains('\0'));
    // QString::fromUtf8 replaces malformed sequences, so a byte-for-byte round trip means the body
    // was valid UTF-8.
    QVERIFY(QString::fromUtf8(replies[0].body).toUtf8() == replies[0].body);
}

void TestSuggestdGuard::pipelinedAnsweredInOrder_data()
{
    QTest::addColumn<bool>("halfClose");
    QTest::newRow("kept open") << false;
    QTest::newRow("client closes its side after sending") << true;
}

void TestSuggestdGuard::pipelinedAnsweredInOrder()
{
    QFETCH(bool, halfClose);
    SuggestdProcess server;
    QVERIFY(server.start());
    QTcpSocket socket;
    socket.connectToHost(u"127.0.0.1"_s, server.port());
    QVERIFY(socket.waitForConnected(5000));
    // Four requests in one write: car, a 404 for /nowhere, boat, then garden; the last asks to
    // close unless the client shuts its sending side instead.
    socket.write(request("car") + "GET /nowhere HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" +
                 request("boat") + request("garden", halfClose ? "" : "Connection: close\r\n"));
    QVERIFY(socket.waitForBytesWritten(5000));
    if (halfClose)
        ::shutdown(int(socket.socketDescriptor()), SHUT_WR);
    QByteArray received;
    QTRY_VERIFY_WITH_TIMEOUT(
        (received += socket.readAll(), socket.state() == QAbstractSocket::UnconnectedState), 10000);
    // Bytes that arrive along with the close are read once more after the wait.
    received += socket.readAll();
    const QList<HttpReply> replies = splitReplies(received);
    QCOMPARE(replies.size(), 4);
    QCOMPARE(replies[0].status, 200);
    QVERIFY(replies[0].body.contains("<b>car</b>"));
    QCOMPARE(replies[1].status, 404);
    QCOMPARE(replies[2].status, 200);
    QVERIFY(replies[2].body.contains("<b>boat</b>"));
    QCOMPARE(replies[3].status, 200);
    QVERIFY(replies[3].body.contains("<b>garden</b>"));
}

void TestSuggestdGuard::manyConnectsAtOnce()
{
    SuggestdProcess server;
    QVERIFY(server.start());
    int empty = 0;
    // Ten rounds of 50 connects opened without waiting for any to complete.
    for (int round = 0; round < 10; ++round) {
        std::vector<std::unique_ptr<QTcpSocket>> crowd;
        // Sized before any signal can fire, so the references the lambdas capture stay valid.
        std::vector<QByteArray> received(50);
        for (int i = 0; i < 50; ++i) {
            crowd.emplace_back(server.connect());
            QTcpSocket* socket = crowd.back().get();
            // With the socket as context, the connection ends when the socket is deleted at the
            // end of the round.
            QObject::connect(socket, &QTcpSocket::connected, socket, [socket, i] {
                socket->write(request("car" + QByteArray::number(i), "Connection: close\r\n"));
            });
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, &received, i] {
                received[std::size_t(i)] += socket->readAll();
            });
        }
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(crowd.begin(), crowd.end(),
                                             [](const auto& s) {
                                                 return s->state() ==
                                                        QAbstractSocket::UnconnectedState;
                                             }),
                                 20000);
        // Counts every reply that is not exactly one 200, whether empty, cut short or an error.
        for (const QByteArray& reply : received)
            empty += statusesOf(reply) != QList<int>{200};
    }
    QCOMPARE(empty, 0);
}

void TestSuggestdGuard::secondServerOnSamePort()
{
    SuggestdProcess first;
    QVERIFY(first.start());
    QProcess second;
    // Asks for the port the first server already holds.
    second.start(QStringLiteral(SUGGESTD_PATH), {u"--port"_s, QString::number(first.port())});
    QVERIFY(second.waitForFinished(10000));
    // Failing to bind ends the second server with exit code 2 and nothing on standard output.
    QCOMPARE(second.exitCode(), 2);
    const QString said = QString::fromUtf8(second.readAllStandardError());
    QVERIFY2(said.contains(u"address in use"_s), qPrintable(said));
    QVERIFY(second.readAllStandardOutput().isEmpty());
    // The first server keeps answering after the second failed.
    QCOMPARE(statusesOf(first.exchange(request("car", "Connection: close\r\n"))), QList<int>{200});
}

void TestSuggestdGuard::nonLoopbackWarning_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("warns");
    QTest::newRow("127.0.0.1") << u"127.0.0.1"_s << false;
    QTest::newRow("127.1.2.3") << u"127.1.2.3"_s << false;
    QTest::newRow("localhost") << u"localhost"_s << false;
    QTest::newRow("0.0.0.0") << u"0.0.0.0"_s << true;
}

void TestSuggestdGuard::nonLoopbackWarning()
{
    QFETCH(QString, host);
    QFETCH(bool, warns);
    SuggestdProcess server;
    QVERIFY(server.start({u"--host"_s, host}));
    // Reads whatever standard error holds once start has returned.
    const QString said = QString::fromUtf8(server.process().readAllStandardError());
    QCOMPARE(said.contains(u"reachable from other machines"_s), warns);
}

void TestSuggestdGuard::sigtermEndsQuickly()
{
    SuggestdProcess server;
    QVERIFY(server.start());
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (int i = 0; i < 256; ++i) {
        held.emplace_back(server.connect());
        QVERIFY(held.back()->waitForConnected(5000));
        // Odd connections send an unfinished head and even ones a whole request that is answered
        // and kept alive.
        held.back()->write(i % 2 ? "GET / HTTP/1.1\r\n"_ba : request("car"));
    }
    // Only the last socket is checked for having flushed its bytes.
    QTRY_VERIFY(held.back()->bytesToWrite() == 0);
    QElapsedTimer clock;
    clock.start();
    // On Unix QProcess::terminate sends SIGTERM.
    server.process().terminate();
    QVERIFY(server.process().waitForFinished(10000));
    qInfo("SIGTERM with 256 connections open: ended after %lld ms", clock.elapsed());
    QVERIFY(clock.elapsed() < 2000);
    QCOMPARE(server.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(server.process().exitCode(), 0);
}

void TestSuggestdGuard::sigtermEndsQuicklyWhileAnswering()
{
    // 1,000 connections each ask for four pages of nearly 1 MiB at once and read
    // none: answering them all takes the server a minute.
    if (!RawConnections::allowFiles(4096))
        QSKIP("this process may not open enough files");
    QTemporaryDir dir;
    QByteArray data;
    // 300 phrases, each "a" followed by 1,000 quote characters and its number, with that number as
    // its count, so the term "a" starts every phrase.
    for (int i = 0; i < 300; ++i)
        data += "a" + QByteArray(1000, '"') + QByteArray::number(i) + "\t" + QByteArray::number(i) +
                "\n";
    const QString path = dir.filePath(u"quotes.tsv"_s);
    QVERIFY(TestFiles::write(path, data));
    SuggestdProcess server;
    // --related 1000 lets a single page list up to 1,000 phrases.
    QVERIFY(server.start({u"--data"_s, path, u"--related"_s, u"1000"_s}));
    RawConnections crowd(server.port());
    QVERIFY(crowd.open(1000));
    // Four pipelined requests per connection, none of whose answers is read.
    crowd.sendToEach(request("a").repeated(4));
    // Waits until the server is writing answers before it is stopped.
    QTRY_VERIFY_WITH_TIMEOUT(crowd.anyAnswered(), 10000);
    QElapsedTimer clock;
    clock.start();
    server.process().terminate();
    QVERIFY(server.process().waitForFinished(10000));
    qInfo("SIGTERM while answering 1,000 connections: ended after %lld ms", clock.elapsed());
    QVERIFY(clock.elapsed() < 2000);
    QCOMPARE(server.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(server.process().exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestSuggestdGuard)
#include "tst_suggestdguard.moc"
