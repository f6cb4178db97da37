/*
 * Drives one PageLoader per test against a ScriptedServer on the local host and checks what
 * Navigate, Stop and the loader's limits make it report. Routes are registered once in
 * initTestCase, and each test waits for them through the event loop. Events records the order of
 * DocumentComplete and NavigateError and whether either fired while Navigate was still on the
 * stack; the tests expect both to fire only later, from the event loop. The helper functions build
 * gzip, zlib and raw deflate bodies from qCompress, so the compressed routes need only Qt. The
 * server's connection and request counters show how sockets are reused between pages.
 */
#include "net/PageLoader.h"
#include "support/ScriptedServer.h"

#include <QEventLoop>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace
{

// Header line added to every HTML route; the charset lets the loader decode the body as UTF-8.
const QByteArray htmlType = "Content-Type: text/html; charset=utf-8\r\n";
// Three TD cells (a colspan header and two data cells) and three links: one relative to the base
// element, one absolute path and one with no href. readsAPage checks how each of them resolves.
const QByteArray page = "<html><head><base href='/base/'></head><body><table>"
                        "<tr><td colspan=2>Count</td></tr><tr><td>12</td><td>red car</td></tr>"
                        "</table><a href='?term=red%20car'>r</a><a href='/abs'>a</a><a>n</a>"
                        "</body></html>";

// Records every event of a loader, in order, and whether it came from inside Navigate.
struct Events {
    // Both connections use the loader as their context object, so neither lambda runs after the
    // loader is destroyed. They log the address each signal carries.
    explicit Events(PageLoader& loader)
    {
        QObject::connect(&loader, &PageLoader::DocumentComplete, &loader,
                         [this](QObject*, const QString& url) {
                             log.append(QStringLiteral("complete ") + url);
                             // OR-ing in the flag keeps a single synchronous emission visible,
                             // even if later ones come from the event loop.
                             fromInsideNavigate |= inNavigate;
                         });
        QObject::connect(&loader, &PageLoader::NavigateError, &loader,
                         [this](QObject*, const QString& url, const QString&, int status, bool*) {
                             // Formats as "error <status> <address>", so failedLoads and
                             // redirectRefusals can match a status by prefix; status 0 means the
                             // load got no HTTP status.
                             log.append(QStringLiteral("error %1 %2").arg(status).arg(url));
                             fromInsideNavigate |= inNavigate;
                         });
    }
    // Wraps Navigate in the flag so that any signal emitted synchronously by Navigate sets
    // fromInsideNavigate.
    void navigate(PageLoader& loader, const QString& address)
    {
        inNavigate = true;
        loader.Navigate(address);
        inNavigate = false;
    }
    // True only when the latest entry is a completion. An error alone, or an error logged after a
    // completion, does not count, so QTRY_VERIFY waits for the DocumentComplete that follows an
    // error.
    bool completed() const
    {
        return !log.isEmpty() && log.last().startsWith(QStringLiteral("complete"));
    }

    // Entries appear in emission order and are never cleared by Events itself; tests clear it by
    // hand or count its size.
    QStringList log;
    bool inNavigate = false;
    // Sticky: once set it stays set, so a test checks it once after all its loads.
    bool fromInsideNavigate = false;
};

// Why the last load failed, for people; empty when it did not.
QString reasonOf(const PageLoader& loader)
{
    // failure() is optional-like: it is checked before -> is used, and the empty result lets
    // compressedBodies compare a successful load against an empty expected reason.
    return loader.failure() ? loader.failure()->reason : QString();
}

// Compressed bodies made with what Qt has: qCompress writes a length, then a
// zlib stream (a two-byte head, the bare deflate data, a four-byte sum).
QByteArray zlibStream(const QByteArray& data)
{
    // Dropping the first four bytes leaves the zlib stream, which is served as the body for
    // Content-Encoding: deflate.
    return qCompress(data, 9).mid(4);
}

QByteArray rawDeflate(const QByteArray& data)
{
    const QByteArray zlib = zlibStream(data);
    // Removes the two-byte head at the front and the four-byte sum at the end. For example, a
    // 20-byte zlib stream yields 14 bytes taken from offset 2. The /raw-deflate route serves this
    // to check that deflate without the zlib wrapper still loads.
    return zlib.mid(2, zlib.size() - 6);
}

quint32 crc32(const QByteArray& data)
{
    // Computes the CRC that the gzip trailer carries, one bit at a time and with no table,
    // starting from all ones and inverting at the end.
    quint32 crc = 0xffffffffu;
    for (const char c : data) {
        crc ^= quint8(c);
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the constant
        // is XORed in only for odd values, with no branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray littleEndian(quint32 value)
{
    // Least significant byte first, as the gzip trailer stores its fields: 0x12345678 becomes the
    // bytes 78 56 34 12.
    QByteArray bytes;
    for (int i = 0; i < 4; ++i)
        bytes.append(char(value >> (8 * i)));
    return bytes;
}

// A body that inflates past the cap never reaches its trailer, so none is checked.
QByteArray gzip(const QByteArray& data, bool withTrailer = true)
{
    // The fixed ten-byte header is followed by the raw deflate data. The trailer holds the CRC of
    // the uncompressed data and then its length. /gzip-broken keeps exactly these first ten bytes.
    QByteArray out = QByteArrayLiteral("\x1f\x8b\x08\0\0\0\0\0\0\xff") + rawDeflate(data);
    if (withTrailer)
        out += littleEndian(crc32(data)) + littleEndian(quint32(data.size()));
    return out;
}

QByteArray redirectCode(int hop)
{
    // Index hop % 5 walks through all five redirect statuses as the hop count falls. For example,
    // hop 7 gives index 2, "303", and hop 10 gives index 0, "301".
    static const QByteArray codes[] = {"301", "302", "303", "307", "308"};
    return codes[hop % 5];
}

} // namespace

// Test slots run in declaration order after initTestCase. Data-driven slots each have a _data slot
// that supplies their rows.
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
    void keptBodyIsNotRead();
    void windows1252Page();
    void redirectsAndCookies();
    void limitsEndTheLoad_data();
    void limitsEndTheLoad();
    void compressedBodies_data();
    void compressedBodies();
    void redirectChains_data();
    void redirectChains();
    void redirectRefusals_data();
    void redirectRefusals();
    void keepsTheConnectionBetweenPages();
    void staleConnectionIsAskedAgain();
    void strayBytesRetireTheConnection_data();
    void strayBytesRetireTheConnection();
    void credentialsInARedirect_data();
    void credentialsInARedirect();

private:
    // One listening server shared by every test. Routes added in initTestCase stay for the whole
    // run, and its connections, requests and received counters grow across tests, so tests compare
    // differences, not absolute values.
    ScriptedServer server;
    // The server's end of the last /kept-here connection.
    QPointer<QTcpSocket> keptHere;
};

// Registers every route before any test runs; later tests depend on them by path. answer() serves
// a fixed status, headers and body; on() gives a handler the socket and raw request so it can
// write, hold or drop the answer as it likes.
void TestPageLoader::initTestCase()
{
    QVERIFY(server.isListening());
    server.answer("/page", 200, htmlType, page);
    server.answer("/404", 404, htmlType, "<td>not found</td>");
    server.answer("/500", 500, htmlType, "<td>oops</td>");
    server.answer("/text", 200, "Content-Type: text/plain\r\n", "<td>no</td>");
    // Explicit length 8, since the PNG signature contains a zero byte that would end a plain C
    // string.
    server.answer("/image", 200, "Content-Type: image/png\r\n", QByteArray("\x89PNG\r\n\x1a\n", 8));
    server.answer("/cp1252", 200, "Content-Type: text/html; charset=windows-1252\r\n",
                  "<table><tr><td>caf\xe9 \x80</td></tr></table>");
    // A redirect to its own path, and /ping and /pong redirecting to each other, test loop
    // detection rather than the hop limit.
    server.answer("/loop", 302, "Location: /loop\r\n", "");
    server.answer("/ping", 302, "Location: /pong\r\n", "");
    server.answer("/pong", 307, "Location: /ping\r\n", "");
    server.answer("/redirect", 301, "Location: /page\r\n", "");
    // Redirect to a non-web scheme; the loader reports it with the 302 status and a
    // RedirectRefused failure.
    server.answer("/tofile", 302, "Location: file:///etc/passwd\r\n", "");
    server.answer("/setcookie", 200, htmlType + "Set-Cookie: flavour=mint; Path=/\r\n", "ok");
    // Finds the last Cookie header in the request, case-insensitively, and echoes its value as the
    // only cell. An absent cookie gives an empty cell, which is what a second loader expects.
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
    // Sends headers with neither length nor close, then half a cell, and keeps the socket open, so
    // only Stop, another Navigate or the idle timeout ends the load.
    server.on("/silent", [](QTcpSocket* socket, const QByteArray&) {
        socket->write("HTTP/1.1 200 OK\r\n" + htmlType + "\r\n<table><tr><td>half");
    });
    server.on("/nothing", [](QTcpSocket*, const QByteArray&) {});
    // No length, so the body ends only when the connection closes, and it never does: every
    // bytesWritten refills the buffer while fewer than one chunk's bytes wait. The 16 MiB cap ends
    // the load.
    server.on("/endless", [](QTcpSocket* socket, const QByteArray&) {
        socket->write("HTTP/1.1 200 OK\r\n" + htmlType + "Connection: close\r\n\r\n");
        const QByteArray chunk(1 << 16, 'x');
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [socket, chunk] {
            if (socket->bytesToWrite() < chunk.size())
                socket->write(chunk);
        });
        socket->write(chunk);
    });
    // Announces 900,000,000 bytes and sends four; the announced length alone is over the cap.
    server.on("/huge-length", [](QTcpSocket* socket, const QByteArray&) {
        socket->write("HTTP/1.1 200 OK\r\n" + htmlType + "Content-Length: 900000000\r\n\r\n<td>");
    });
    // 60,000 repeats of two cells give 120,000 TD elements in about 840,000 bytes. That is large
    // enough that a new Navigate can arrive while it is still arriving or being parsed.
    const QByteArray big = "<table><tr>" + QByteArray("<td>12<td>word").repeated(60000);
    server.answer("/big", 200, htmlType, big);

    const QByteArray ok = QByteArrayLiteral("HTTP/1.1 200 OK\r\n") + htmlType;
    // 16,384 copies of "<td>" make a 65,536-byte piece, sent as hex chunk size "10000" over and
    // over with no terminating chunk.
    const QByteArray piece = QByteArrayLiteral("<td>").repeated(1 << 14);
    server.endless("/endless-chunked", ok + "Transfer-Encoding: chunked\r\n\r\n",
                   QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
    server.answer("/to-nothing", 302, "Location: /nothing\r\n", "");
    // Declares 1,000 bytes and releases them slowly, so each gap stays short while the whole body
    // takes far longer than any total timeout used here.
    server.trickle("/trickle", ok + "Content-Length: 1000\r\n\r\n", 100);
    // Points at https on the same plain HTTP port, so the TLS handshake gets no proper reply and
    // only the total timeout ends the load.
    server.on("/to-https", [this](QTcpSocket* socket, const QByteArray&) {
        socket->write("HTTP/1.1 302 Found\r\nLocation: https://127.0.0.1:" +
                      QByteArray::number(server.serverPort()) +
                      "/page\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
    });
    // 250,001 empty cells, one more than the element limit named in the expected reason, before
    // counting table and tr.
    server.answer("/many-cells", 200, htmlType,
                  "<table><tr>" + QByteArrayLiteral("<td>").repeated(250'001));
    // 24 << 20 bytes is 24 MiB of spaces. That compresses to very little but inflates past the 16
    // MiB cap, so the trailer is never reached.
    const QByteArray spaces(24 << 20, ' ');
    server.answer("/gzip-bomb", 200, htmlType + "Content-Encoding: gzip\r\n", gzip(spaces, false));
    server.answer("/deflate-bomb", 200, htmlType + "Content-Encoding: deflate\r\n",
                  zlibStream(spaces));

    server.answer("/gzip", 200, htmlType + "Content-Encoding: gzip\r\n", gzip(page));
    server.answer("/deflate", 200, htmlType + "Content-Encoding: deflate\r\n", zlibStream(page));
    server.answer("/raw-deflate", 200, htmlType + "Content-Encoding: Deflate\r\n",
                  rawDeflate(page));
    // Keeps the ten-byte gzip header and replaces the deflate data with 200 filler bytes, so
    // decompression fails at once.
    server.answer("/gzip-broken", 200, htmlType + "Content-Encoding: gzip\r\n",
                  gzip(page).left(10) + QByteArray(200, '\x55'));
    // Dropping 20 bytes removes the eight-byte trailer and the end of the deflate data; the alias
    // x-gzip must still be recognised as gzip.
    server.answer("/gzip-cut", 200, htmlType + "Content-Encoding: x-gzip\r\n",
                  gzip(page).chopped(20));
    // Plain HTML labelled br, an encoding the loader does not decode, so it must refuse rather
    // than parse the bytes as they are.
    server.answer("/brotli", 200, htmlType + "Content-Encoding: br\r\n", page);

    // hop?left=N redirects to hop?left=N-1, by every redirect status, relative or not.
    server.on("/hop", [this](QTcpSocket* socket, const QByteArray& request) {
        // Takes the second space-separated token of the request line (the request target) and
        // reads its left parameter; a missing parameter reads as 0 and serves the page.
        const QUrl asked(QString::fromLatin1(request.split(' ').value(1)));
        const int left = QUrlQuery(asked).queryItemValue(u"left"_s).toInt();
        QByteArray head = "HTTP/1.1 200 OK\r\n" + htmlType;
        QByteArray body = page;
        if (left > 0) {
            const QByteArray next = "hop?left=" + QByteArray::number(left - 1);
            const QByteArray location =
                left % 2
                    ? next
                    : "http://127.0.0.1:" + QByteArray::number(server.serverPort()) + "/" + next;
            head = "HTTP/1.1 " + redirectCode(left) + " Moved\r\nLocation: " + location + "\r\n";
            body = "<td>not this one</td>";
        }
        socket->write(head + "Content-Length: " + QByteArray::number(body.size()) +
                      "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    });
    server.answer("/to-javascript", 302, "Location: javascript:alert(1)\r\n", "");
    server.answer("/to-ftp", 301, "Location: ftp://127.0.0.1/page\r\n", "");
    server.answer("/to-nowhere", 307, "Location: http://\r\n", "");
    server.answer("/no-location", 302, "", "");
    server.answer("/to-loop", 302, "Location: /loop#again\r\n", "");

    server.keepOpen("/kept", htmlType, page);
    server.on("/kept-here", [this](QTcpSocket* socket, const QByteArray&) {
        keptHere = socket;
        socket->write("HTTP/1.1 200 OK\r\n" + htmlType +
                      "Content-Length: " + QByteArray::number(page.size()) + "\r\n\r\n" + page);
    });
    const QByteArray chunked = QByteArrayLiteral("HTTP/1.1 200 OK\r\n") + htmlType +
                               "Content-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n";
    // The packed page goes out in chunks of seven bytes, each size line carrying a chunk
    // extension. A zero chunk with a trailer header follows, and the socket stays open, so the
    // loader must find the end from the chunked framing alone.
    server.on("/gzip-chunks", [chunked](QTcpSocket* socket, const QByteArray&) {
        QByteArray body = chunked;
        const QByteArray packed = gzip(page);
        for (qsizetype at = 0; at < packed.size(); at += 7) {
            const QByteArray bit = packed.mid(at, 7);
            body += QByteArray::number(bit.size(), 16) + ";note=x\r\n" + bit + "\r\n";
        }
        socket->write(body + "0\r\nX-Trailer: 1\r\n\r\n");
    });
    // Answers the first request of a connection only, as a server that closed
    // an idle connection just as the next request went out.
    server.on("/first-only", [](QTcpSocket* socket, const QByteArray&) {
        // The property marks a socket that has already answered once; a second request on it is
        // dropped with no reply, so the loader has to ask again on a new connection.
        if (socket->property("served").toBool()) {
            socket->abort();
            return;
        }
        socket->setProperty("served", true);
        socket->write("HTTP/1.1 200 OK\r\n" + htmlType +
                      "Content-Length: " + QByteArray::number(page.size()) + "\r\n\r\n" + page);
    });
    // A page behind a password, and redirects that hand one out.
    server.on("/ask-auth", [](QTcpSocket* socket, const QByteArray& request) {
        // The 17-byte search string is CRLF plus "Authorization: ". mid(at + 17) therefore starts
        // at the header value, which is echoed into the third cell up to the next CR.
        const qsizetype at = request.indexOf("\r\nAuthorization: ");
        const QByteArray body = "<table><tr><td>h</td><td>1</td><td>" +
                                request.mid(at + 17).split('\r').first() +
                                "</td></tr></table><a href='next'>n</a>";
        // Without the header the answer is a 401 with a Basic challenge and an empty body; in both
        // cases the server closes the connection.
        socket->write(at < 0
                          ? "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"r\"\r\n"
                            "Content-Length: 0\r\nConnection: close\r\n\r\n"
                          : "HTTP/1.1 200 OK\r\n" + htmlType +
                                "Content-Length: " + QByteArray::number(body.size()) +
                                "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    });
    // The same redirect to /ask-auth with user and password in the URL, once to the host the test
    // starts on and once to a different host name for the same server.
    for (const char* host : {"127.0.0.1", "localhost"}) {
        server.answer("/credentials-to-" + QByteArray(host), 302,
                      "Location: http://user:secret@" + QByteArray(host) + ':' +
                          QByteArray::number(server.serverPort()) + "/ask-auth\r\n",
                      "");
    }
    server.on("/hang-up", [](QTcpSocket* socket, const QByteArray&) { socket->abort(); });
    server.on("/cut", [](QTcpSocket* socket, const QByteArray&) {
        socket->write("HTTP/1.1 200 OK\r\n" + htmlType + "Content-Length: 100\r\n\r\n<td>");
        socket->disconnectFromHost();
    });
    server.on("/not-http", [](QTcpSocket* socket, const QByteArray&) {
        // Answers with a line that is not an HTTP status line and closes, so the loader has no
        // status to report.
        socket->write("SSH-2.0-OpenSSH_9.2\r\n\r\n");
        socket->disconnectFromHost();
    });
}

void TestPageLoader::readsAPage()
{
    PageLoader loader;
    QCOMPARE(loader.LocationURL(), QString());
    Events events(loader);
    // Navigate sets LocationURL synchronously, before any answer arrives; the DocumentComplete
    // then comes from the event loop.
    events.navigate(loader, server.url(QStringLiteral("/page")));
    QCOMPARE(loader.LocationURL(), server.url(QStringLiteral("/page")));
    QTRY_VERIFY(events.completed());
    QCOMPARE(events.log,
             QStringList{QStringLiteral("complete ") + server.url(QStringLiteral("/page"))});
    QVERIFY(!events.fromInsideNavigate);
    const HtmlDocument& doc = loader.document();
    // Three cells: the colspan header and the two data cells.
    QCOMPARE(doc.length(u"TD"), 3);
    QCOMPARE(doc.item(u"TD", 2).innerText, QStringLiteral("red car"));
    QCOMPARE(doc.length(u"A"), 3);
    // The relative link resolves against the base element's /base/ path, not the page's own path;
    // the absolute path ignores the base, and a link with no href reads as empty.
    QCOMPARE(doc.item(u"A", 0).href, server.url(QStringLiteral("/base/?term=red%20car")));
    QCOMPARE(doc.item(u"A", 1).href, server.url(QStringLiteral("/abs")));
    QCOMPARE(doc.item(u"A", 2).href, QString());
}

void TestPageLoader::aboutBlank()
{
    PageLoader loader;
    Events events(loader);
    events.navigate(loader, server.url(QStringLiteral("/page")));
    QTRY_VERIFY(events.completed());
    events.navigate(loader, QStringLiteral("about:blank"));
    QCOMPARE(loader.LocationURL(), QStringLiteral("about:blank"));
    QTRY_COMPARE(events.log.size(), 2);
    QCOMPARE(events.log.last(), QStringLiteral("complete about:blank"));
    QVERIFY(!events.fromInsideNavigate);
    // about:blank replaces the earlier document with an empty one instead of keeping the /page
    // cells.
    QCOMPARE(loader.document().length(u"TD"), 0);
    QCOMPARE(loader.document().length(u"A"), 0);
}

void TestPageLoader::emptyAddressStopsAndStaysQuiet()
{
    PageLoader loader;
    Events events(loader);
    QSignalSpy asked(&server, &ScriptedServer::requested);
    events.navigate(loader, server.url(QStringLiteral("/silent")));
    QTRY_COMPARE(asked.count(), 1);
    // An empty address abandons the pending /silent load and clears LocationURL, and neither
    // signal is emitted for it.
    events.navigate(loader, QStringLiteral(""));
    QCOMPARE(loader.LocationURL(), QString());
    // A later load completes alone: nothing of the first one slipped in.
    events.navigate(loader, QStringLiteral("about:blank"));
    QTRY_COMPARE(events.log, QStringList{QStringLiteral("complete about:blank")});
    // The extra wait gives any late event from the abandoned /silent load time to show up in the
    // log.
    QTest::qWait(100);
    QCOMPARE(events.log, QStringList{QStringLiteral("complete about:blank")});
}

void TestPageLoader::refusedAddresses_data()
{
    QTest::addColumn<QString>("address");
    // Each is refused before any request: other schemes, an http address with no host, text that
    // is not an address, about: pages other than about:blank, and about:blank written in capitals.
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
    // A refused address still gets an error with status 0 and then a completion for the same
    // address, both after Navigate returns.
    QCOMPARE(events.log, (QStringList{QStringLiteral("error 0 ") + address,
                                      QStringLiteral("complete ") + address}));
    QVERIFY(!events.fromInsideNavigate);
    QVERIFY(!reasonOf(loader).isEmpty());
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
    QTest::newRow("hung up without answering") << "/hang-up" << 0;
    QTest::newRow("body cut short") << "/cut" << 200;
    QTest::newRow("not an HTTP answer") << "/not-http" << 0;
}

void TestPageLoader::failedLoads()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    QString address = server.url(path);
    // An empty path stands for a refused connection. Listening on port 0 takes a free port, and
    // closing the server at once leaves nothing listening on it.
    if (path.isEmpty()) {
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost, 0);
        address = QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort());
        closed.close();
    }
    PageLoader loader;
    // A 300 ms idle limit ends the silent and never-answering rows quickly; the 10-second wait
    // below leaves room for the slower rows.
    loader.setIdleTimeout(300);
    Events events(loader);
    events.navigate(loader, address);
    QTRY_VERIFY_WITH_TIMEOUT(events.completed(), 10000);
    QCOMPARE(events.log.size(), 2);
    QVERIFY2(events.log.first().startsWith(QStringLiteral("error ")),
             qPrintable(events.log.first()));
    // A zero status row only requires some error; a nonzero one also checks the reported HTTP
    // status.
    if (status != 0)
        QVERIFY2(events.log.first().startsWith(QStringLiteral("error %1 ").arg(status)),
                 qPrintable(events.log.first()));
    QVERIFY(!reasonOf(loader).isEmpty());
    QCOMPARE(loader.document().length(u"TD"), 0);
    QCOMPARE(loader.document().length(u"A"), 0);
}

void TestPageLoader::errorDocumentWaitsForTheHandler()
{
    PageLoader loader;
    QStringList order;
    connect(&loader, &PageLoader::NavigateError, this, [&] {
        order.append(QStringLiteral("error begins"));
        // As a modal message box would: events go on being delivered meanwhile.
        QEventLoop box;
        // The timer runs inside the nested loop, so it quits after 100 ms. The test then requires
        // the DocumentComplete to wait until the handler has returned, even though events kept
        // flowing.
        QTimer::singleShot(100, &box, &QEventLoop::quit);
        box.exec();
        order.append(QStringLiteral("error ends"));
    });
    connect(&loader, &PageLoader::DocumentComplete, this,
            [&] { order.append(QStringLiteral("complete")); });
    loader.Navigate(server.url(QStringLiteral("/404")));
    QTRY_COMPARE(order.size(), 3);
    QCOMPARE(order, (QStringList{QStringLiteral("error begins"), QStringLiteral("error ends"),
                                 QStringLiteral("complete")}));
}

void TestPageLoader::handlerThatNavigatesElsewhereGetsNoErrorDocument()
{
    PageLoader loader;
    Events events(loader);
    // A direct connection makes Navigate run inside the NavigateError emission. The new load then
    // replaces the failed one, and the 404 gets no DocumentComplete of its own.
    connect(
        &loader, &PageLoader::NavigateError, this,
        [&] { loader.Navigate(QStringLiteral("about:blank")); }, Qt::DirectConnection);
    events.navigate(loader, server.url(QStringLiteral("/404")));
    QTRY_COMPARE(events.log.size(), 2);
    QCOMPARE(events.log.last(), QStringLiteral("complete about:blank"));
    // The short wait shows that no completion for the 404 arrives after the about:blank one.
    QTest::qWait(50);
    QCOMPARE(events.log.size(), 2);
}

void TestPageLoader::stopSilencesTheLoad()
{
    PageLoader loader;
    Events events(loader);
    QSignalSpy asked(&server, &ScriptedServer::requested);
    events.navigate(loader, server.url(QStringLiteral("/silent")));
    QTRY_COMPARE(asked.count(), 1);
    loader.Stop();
    // Stop ends the load but keeps the address it was loading.
    QCOMPARE(loader.LocationURL(), server.url(QStringLiteral("/silent")));
    QTest::qWait(200);
    QCOMPARE(events.log, QStringList{});
    // A stopped failure raises nothing either.
    events.navigate(loader, QStringLiteral("javascript:void(0)"));
    // The refusal of a javascript: address is queued, not emitted inside Navigate, so a Stop
    // before the event loop runs drops it.
    loader.Stop();
    QTest::qWait(50);
    QCOMPARE(events.log, QStringList{});
}

void TestPageLoader::newLoadDiscardsParseInFlight()
{
    PageLoader loader;
    Events events(loader);
    QSignalSpy asked(&server, &ScriptedServer::requested);
    events.navigate(loader, server.url(QStringLiteral("/big")));
    QTRY_COMPARE(asked.count(), 1);
    // Whether the big page is still arriving or already being parsed, it is dropped.
    QTest::qWait(30);
    events.navigate(loader, QStringLiteral("about:blank"));
    QTRY_COMPARE(events.log, QStringList{QStringLiteral("complete about:blank")});
    QTest::qWait(300);
    QCOMPARE(events.log, QStringList{QStringLiteral("complete about:blank")});
    QCOMPARE(loader.document().length(u"TD"), 0);
}

void TestPageLoader::nonHtmlBodyHasNothingToRead()
{
    for (const char* path : {"/text", "/image"}) {
        PageLoader loader;
        Events events(loader);
        events.navigate(loader, server.url(QString::fromLatin1(path)));
        QTRY_VERIFY(events.completed());
        QCOMPARE(events.log.size(), 1);
        QCOMPARE(loader.document().length(u"TD"), 0);
    }
}

void TestPageLoader::keptBodyIsNotRead()
{
    PageLoader loader;
    // With bodies kept up to the full cap, the loader stores the decoded bytes and content type
    // and does not parse them into a document.
    loader.keepBodies(PageLoader::maxBodyBytes);
    Events events(loader);
    events.navigate(loader, server.url(QStringLiteral("/gzip")));
    QTRY_VERIFY(events.completed());
    // The route serves gzip, so equality with page shows that the kept body is the decompressed
    // one.
    QCOMPARE(loader.body(), page);
    QVERIFY(loader.contentType().startsWith("text/html"));
    QCOMPARE(loader.document().length(u"TD"), 0);
    // A failed load keeps nothing.
    events.log.clear();
    // No route answers this path, so the load fails, and the body kept from the /gzip load must be
    // gone.
    events.navigate(loader, server.url(QStringLiteral("/missing-here")));
    QTRY_VERIFY(events.completed());
    QVERIFY(loader.failure());
    QVERIFY(loader.body().isEmpty());
}

void TestPageLoader::windows1252Page()
{
    PageLoader loader;
    Events events(loader);
    events.navigate(loader, server.url(QStringLiteral("/cp1252")));
    QTRY_VERIFY(events.completed());
    // The charset from the header, not UTF-8, decides how the two high bytes in the cell decode.
    QCOMPARE(loader.document().item(u"TD", 0).innerText, QString::fromUtf8("café €"));
}

void TestPageLoader::redirectsAndCookies()
{
    PageLoader loader;
    Events events(loader);
    events.navigate(loader, server.url(QStringLiteral("/redirect")));
    QTRY_VERIFY(events.completed());
    // Only one completion, carrying the address reached after the 301 rather than the one asked
    // for.
    QCOMPARE(events.log,
             QStringList{QStringLiteral("complete ") + server.url(QStringLiteral("/page"))});
    QCOMPARE(loader.LocationURL(), server.url(QStringLiteral("/page")));
    QCOMPARE(loader.document().length(u"TD"), 3);

    events.navigate(loader, server.url(QStringLiteral("/setcookie")));
    QTRY_COMPARE(events.log.size(), 2);
    events.navigate(loader, server.url(QStringLiteral("/cookie")));
    QTRY_COMPARE(events.log.size(), 3);
    // The cookie set by /setcookie goes back on the next request from the same loader.
    QCOMPARE(loader.document().item(u"TD", 0).innerText, QStringLiteral("flavour=mint"));

    // Each loader keeps its own cookies.
    PageLoader other;
    Events otherEvents(other);
    otherEvents.navigate(other, server.url(QStringLiteral("/cookie")));
    QTRY_VERIFY(otherEvents.completed());
    QCOMPARE(other.document().item(u"TD", 0).innerText, QString());
}

void TestPageLoader::limitsEndTheLoad_data()
{
    using Kind = PageFailure::Kind;
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("idleMs");
    QTest::addColumn<int>("totalMs");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("reason");
    // Both reasons name the 16 MiB cap; the second is for bodies whose compressed size was within
    // it.
    const QString tooLarge = u"The page is larger than 16 MiB."_s;
    const QString inflatesTooLarge = u"The page is larger than 16 MiB once decompressed."_s;
    QTest::newRow("endless chunked body")
        << u"/endless-chunked"_s << 10'000 << 60'000 << Kind::TooLarge << tooLarge;
    QTest::newRow("endless body without a length")
        << u"/endless"_s << 10'000 << 60'000 << Kind::TooLarge << tooLarge;
    QTest::newRow("length announced over the cap")
        << u"/huge-length"_s << 10'000 << 60'000 << Kind::TooLarge << tooLarge;
    QTest::newRow("gzip inflating past the cap")
        << u"/gzip-bomb"_s << 10'000 << 60'000 << Kind::TooLarge << inflatesTooLarge;
    QTest::newRow("deflate inflating past the cap")
        << u"/deflate-bomb"_s << 10'000 << 60'000 << Kind::TooLarge << inflatesTooLarge;
    // The redirect itself answers at once; the idle limit must also cover the request that follows
    // the redirect. 300 ms appears as 0.3 seconds in the reason.
    QTest::newRow("silence after a redirect") << u"/to-nothing"_s << 300 << 60'000 << Kind::Timeout
                                              << u"The server sent nothing for 0.3 seconds."_s;
    // Each byte resets the 2,000 ms idle limit, so only the 1,500 ms total limit can end the load,
    // and its reason names 1.5 seconds.
    QTest::newRow("a byte every 100 ms")
        << u"/trickle"_s << 2'000 << 1'500 << Kind::Timeout
        << u"The page did not finish loading within 1.5 seconds."_s;
    QTest::newRow("redirect to https on the plain port")
        << u"/to-https"_s << 60'000 << 1'500 << Kind::Timeout
        << u"The page did not finish loading within 1.5 seconds."_s;
    // A body well under the size cap can still fail as PageNotRead when its element count passes
    // 250,000.
    QTest::newRow("more elements than are read")
        << u"/many-cells"_s << 10'000 << 60'000 << Kind::PageNotRead
        << u"The page has more than 250,000 elements to be read."_s;
}

void TestPageLoader::limitsEndTheLoad()
{
    QFETCH(QString, path);
    QFETCH(int, idleMs);
    QFETCH(int, totalMs);
    QFETCH(PageFailure::Kind, kind);
    QFETCH(QString, reason);
    PageLoader loader;
    loader.setIdleTimeout(idleMs);
    loader.setTotalTimeout(totalMs);
    Events events(loader);
    events.navigate(loader, server.url(path));
    QTRY_VERIFY_WITH_TIMEOUT(events.completed(), 60'000);
    QCOMPARE(events.log.size(), 2);
    QVERIFY2(events.log.first().startsWith(u"error "_s), qPrintable(events.log.first()));
    QVERIFY(loader.failure());
    QCOMPARE(loader.failure()->kind, kind);
    QCOMPARE(reasonOf(loader), reason);
    QCOMPARE(loader.document().length(u"TD"), 0);
}

void TestPageLoader::compressedBodies_data()
{
    // Each that fails is not decompressed; an empty reason loads.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");
    const QString broken = u"The page's compressed body is broken and could not be decompressed."_s;
    QTest::newRow("gzip") << u"/gzip"_s << QString();
    QTest::newRow("deflate") << u"/deflate"_s << QString();
    QTest::newRow("deflate without its zlib head") << u"/raw-deflate"_s << QString();
    QTest::newRow("broken gzip") << u"/gzip-broken"_s << broken;
    QTest::newRow("gzip cut short") << u"/gzip-cut"_s << broken;
    QTest::newRow("an encoding not asked for")
        << u"/brotli"_s << u"The page comes in an encoding that is not read (br)."_s;
    QTest::newRow("gzip in small chunks") << u"/gzip-chunks"_s << QString();
}

void TestPageLoader::compressedBodies()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    const bool loads = reason.isEmpty();
    PageLoader loader;
    Events events(loader);
    events.navigate(loader, server.url(path));
    QTRY_VERIFY(events.completed());
    // A successful load leaves failure() empty, and every failing row here is NotDecompressed.
    QCOMPARE(loader.failure().has_value(), !loads);
    if (!loads)
        QCOMPARE(loader.failure()->kind, PageFailure::Kind::NotDecompressed);
    QCOMPARE(reasonOf(loader), reason);
    // A success emits one completion and a failure an error plus a completion; the parsed page has
    // three cells.
    QCOMPARE(events.log.size(), loads ? 1 : 2);
    QCOMPARE(loader.document().length(u"TD"), loads ? 3 : 0);
}

void TestPageLoader::redirectChains_data()
{
    QTest::addColumn<int>("hops");
    // Rows run from 1 to 11 hops, so the limit of ten redirects is met exactly once and passed
    // once.
    for (int hops = 1; hops <= 11; ++hops)
        QTest::addRow("%d hops", hops) << hops;
}

void TestPageLoader::redirectChains()
{
    QFETCH(int, hops);
    // Qt's own following failed some chains only now and then.
    for (int run = 0; run < 3; ++run) {
        PageLoader loader;
        Events events(loader);
        QSignalSpy asked(&server, &ScriptedServer::requested);
        events.navigate(loader, server.url(u"/hop?left=%1"_s.arg(hops)));
        QTRY_VERIFY(events.completed());
        // Within the limit the chain ends on hop?left=0, and each hop costs one request plus one
        // for the page: 3 hops make 4 requests.
        if (hops <= PageLoader::maxRedirects) {
            QCOMPARE(events.log, QStringList{u"complete "_s + server.url(u"/hop?left=0"_s)});
            QCOMPARE(loader.LocationURL(), server.url(u"/hop?left=0"_s));
            QCOMPARE(loader.document().length(u"TD"), 3);
            QCOMPARE(asked.count(), hops + 1);
        } else {
            QCOMPARE(loader.failure()->kind, PageFailure::Kind::RedirectRefused);
            QCOMPARE(reasonOf(loader), u"The page redirects more than 10 times."_s);
            // Past the limit the loader asks maxRedirects + 1 times and refuses the last redirect
            // without following it. With 11 hops that is 11 requests, for left=11 down to left=1.
            QCOMPARE(asked.count(), PageLoader::maxRedirects + 1);
        }
    }
}

void TestPageLoader::redirectRefusals_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason");
    QTest::newRow("to a file")
        << u"/tofile"_s << 302
        << u"The page redirects to another kind of address (file:), which is not loaded."_s;
    QTest::newRow("to javascript")
        << u"/to-javascript"_s << 302
        << u"The page redirects to another kind of address (javascript:), which is not loaded."_s;
    QTest::newRow("to ftp")
        << u"/to-ftp"_s << 301
        << u"The page redirects to another kind of address (ftp:), which is not loaded."_s;
    QTest::newRow("to no host") << u"/to-nowhere"_s << 307
                                << u"The page redirects to something that is not a web address."_s;
    QTest::newRow("to itself") << u"/loop"_s << 302 << u"The page redirects in a loop."_s;
    // /ping answers 302 to /pong, and /pong's 307 back to /ping closes the loop, so the error
    // carries 307.
    QTest::newRow("ping-pong") << u"/ping"_s << 307 << u"The page redirects in a loop."_s;
    // The target differs from /loop only by its fragment, and the loop is still detected.
    QTest::newRow("into a loop") << u"/to-loop"_s << 302 << u"The page redirects in a loop."_s;
    // A redirect status with no Location is reported as a plain HTTP status failure, not as a
    // refused redirect.
    QTest::newRow("without an address")
        << u"/no-location"_s << 302
        << u"The server answered 302 X without an address to go on to."_s;
}

void TestPageLoader::redirectRefusals()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QString, reason);
    PageLoader loader;
    Events events(loader);
    events.navigate(loader, server.url(path));
    QTRY_VERIFY(events.completed());
    QCOMPARE(events.log.size(), 2);
    QVERIFY2(events.log.first().startsWith(u"error %1 "_s.arg(status)),
             qPrintable(events.log.first()));
    QCOMPARE(reasonOf(loader), reason);
    QCOMPARE(loader.failure()->kind, path == u"/no-location"_s
                                         ? PageFailure::Kind::HttpStatus
                                         : PageFailure::Kind::RedirectRefused);
}

void TestPageLoader::keepsTheConnectionBetweenPages()
{
    PageLoader loader;
    Events events(loader);
    // connections counts sockets the server has accepted; only the difference from here on
    // matters.
    const int before = server.connections;
    for (int page = 1; page <= 3; ++page) {
        events.navigate(loader, server.url(u"/kept"_s));
        QTRY_COMPARE(events.log.size(), page);
        QVERIFY(events.completed());
        QCOMPARE(loader.document().length(u"TD"), 3);
    }
    // Three /kept pages reuse a single connection.
    QCOMPARE(server.connections - before, 1);
    // A page that closes its connection, or a load stopped halfway, leaves none to use again.
    events.navigate(loader, server.url(u"/page"_s));
    QTRY_COMPARE(events.log.size(), 4);
    events.navigate(loader, server.url(u"/kept"_s));
    QTRY_COMPARE(events.log.size(), 5);
    // /page ends its connection, so the next /kept opens one more.
    QCOMPARE(server.connections - before, 2);
    QSignalSpy asked(&server, &ScriptedServer::requested);
    events.navigate(loader, server.url(u"/silent"_s));
    QTRY_COMPARE(asked.count(), 1);
    loader.Stop();
    events.navigate(loader, server.url(u"/kept"_s));
    QTRY_COMPARE(events.log.size(), 6);
    QVERIFY(events.completed());
    // A stopped /silent load leaves its socket mid-answer, so the next /kept needs a third
    // connection.
    QCOMPARE(server.connections - before, 3);
}

void TestPageLoader::staleConnectionIsAskedAgain()
{
    PageLoader loader;
    Events events(loader);
    const int connections = server.connections;
    const int requests = server.requests;
    events.navigate(loader, server.url(u"/first-only"_s));
    QTRY_COMPARE(events.log.size(), 1);
    events.navigate(loader, server.url(u"/first-only"_s));
    QTRY_VERIFY(events.log.size() >= 2);
    QVERIFY2(events.log.size() == 2, qPrintable(events.log.join(u'|') + reasonOf(loader)));
    QCOMPARE(events.log.last(), u"complete "_s + server.url(u"/first-only"_s));
    QCOMPARE(loader.document().length(u"TD"), 3);
    // Three requests over two connections: the first page, the second request dropped on the stale
    // socket, and the same request sent again on a fresh one.
    QCOMPARE(server.requests - requests, 3);
    QCOMPARE(server.connections - connections, 2);
}

void TestPageLoader::strayBytesRetireTheConnection_data()
{
    QTest::addColumn<QByteArray>("stray");
    const QByteArray smuggled = "<table><tr><td>h</td><td>999</td><td>smuggled phrase</td></tr>";
    // A complete answer that would otherwise be read as the reply to the next request; its 999 and
    // phrase cells must not reach the next document.
    QTest::newRow("an answer nobody asked for")
        << "HTTP/1.1 200 OK\r\n" + htmlType +
               "Content-Length: " + QByteArray::number(smuggled.size()) + "\r\n\r\n" + smuggled;
    QTest::newRow("40 bytes") << QByteArray(40, 'x');
    // Empty: the server closes the connection instead.
    QTest::newRow("the server's end") << QByteArray();
}

void TestPageLoader::strayBytesRetireTheConnection()
{
    QFETCH(QByteArray, stray);
    PageLoader loader;
    Events events(loader);
    events.navigate(loader, server.url(u"/kept-here"_s));
    QTRY_COMPARE(events.log.size(), 1);
    // QPointer goes null if the socket is deleted, so this confirms that the server's end of the
    // /kept-here connection still exists.
    QVERIFY(keptHere);
    const int connections = server.connections;
    // Sent while the program reads nothing, as during the pause between two
    // sub-pages: the event loop does not run before the next page is asked for.
    if (stray.isEmpty()) {
        keptHere->disconnectFromHost();
    } else {
        keptHere->write(stray);
        QVERIFY(keptHere->flush());
    }
    events.navigate(loader, server.url(u"/kept"_s));
    QTRY_COMPARE(events.log.size(), 2);
    QCOMPARE(events.log.last(), u"complete "_s + server.url(u"/kept"_s));
    // The real /kept page arrived, not the unrequested answer.
    QCOMPARE(loader.document().length(u"TD"), 3);
    QCOMPARE(loader.document().item(u"TD", 2).innerText, u"red car"_s);
    // Whatever the stray bytes were, the next page opens exactly one new connection instead of
    // using the tainted one.
    QCOMPARE(server.connections - connections, 1);
}

void TestPageLoader::credentialsInARedirect_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("authorized");
    QTest::newRow("to its own server") << u"127.0.0.1"_s << true;
    QTest::newRow("to another server") << u"localhost"_s << false;
}

void TestPageLoader::credentialsInARedirect()
{
    QFETCH(QString, host);
    QFETCH(bool, authorized);
    PageLoader loader;
    Events events(loader);
    // received keeps every raw request the server has seen; only those after this index belong to
    // this test.
    const qsizetype before = server.received.size();
    events.navigate(loader, server.url(u"/credentials-to-"_s + host));
    QTRY_VERIFY(events.completed());
    const QString landed = u"http://%1:%2/ask-auth"_s.arg(host).arg(server.serverPort());
    QCOMPARE(loader.LocationURL(), landed);
    bool sent = false;
    for (const QByteArray& request : server.received.mid(before))
        sent |= request.contains("\r\nAuthorization: Basic dXNlcjpzZWNyZXQ=");
    QCOMPARE(sent, authorized);
    if (authorized) {
        QCOMPARE(events.log, QStringList{u"complete "_s + landed});
        // The third cell echoes the header the server received.
        QCOMPARE(loader.document().item(u"TD", 2).innerText, u"Basic dXNlcjpzZWNyZXQ="_s);
        // The page's links do not inherit them.
        QCOMPARE(loader.document().item(u"A", 0).href,
                 u"http://127.0.0.1:%1/next"_s.arg(server.serverPort()));
    } else {
        // Without credentials on the other host, /ask-auth answers 401, and the loader reports it
        // with the address it landed on.
        QCOMPARE(events.log.first(), u"error 401 "_s + landed);
        QCOMPARE(loader.failure().value().reason, u"The server answered 401 Unauthorized."_s);
    }
}

// A main function with only a core application, enough for the sockets and timers these tests use.
// The moc include is needed because TestPageLoader declares Q_OBJECT in this .cpp file.
QTEST_GUILESS_MAIN(TestPageLoader)
#include "tst_pageloader.moc"
