/*
 * Tests ResponseReader, which reads an HTTP/1.x answer from bytes handed to feed() in pieces. Each
 * answer is read once as a single piece, then again under every cut that cuts() makes, and
 * describe() must come out the same for every cut. readPieces() calls feed() the way a connection
 * would: it calls again after each HeadDone and stops at Done or Failed. Along the way it notes in
 * Reading any broken promise of feed(), such as body bytes before the head or NeedMore with bytes
 * unused. The three tests check finished answers, refused input that must stay failed, and field
 * lookup in any letter case.
 */
#include "core/http/ResponseReader.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Step = ResponseReader::Step;

namespace
{

// What one reading of an answer came to, however its bytes were cut.
struct Reading {
    // One reader is fed every piece in turn, so its state carries across the cuts exactly as it
    // would across reads from a socket.
    ResponseReader reader;
    // The last step that feed() or endOfStream() returned; it stays NeedMore only if input ran out
    // with the answer unfinished.
    Step step = Step::NeedMore;
    // feed() adds body bytes here on every call, so after Done it holds the whole body, however
    // many pieces delivered it.
    QByteArray body;
    // The input after the answer, which the reader must not touch.
    QByteArray left;
    // Counts HeadDone steps; interim 100 and 103 heads must not count, so a good answer gives
    // exactly 1.
    int heads = 0;
    // A broken promise of feed(), in words; empty when all went by the rules.
    QByteArray misstep;
};

// Feeds the pieces in turn as a connection would deliver them, then tells
// the reader the connection ended when endOfStream says so.
Reading readPieces(const QByteArrayList& pieces, bool endOfStream)
{
    // A default Reading has step NeedMore, no heads and empty buffers, which is also what an empty
    // input with no end of stream gives.
    Reading r;
    // Done and Failed both end the reading; no later piece is fed after either.
    const auto finished = [&r] { return r.step == Step::Done || r.step == Step::Failed; };
    // Later pieces are not fed once the reading has ended; they become part of left instead.
    for (qsizetype i = 0; i < pieces.size() && !finished(); ++i) {
        // feed() moves this view past what it consumes, so whatever it still holds afterwards is
        // the unread part of this piece.
        QByteArrayView data = pieces[i];
        // HeadDone returns before any body is read so the caller can look at the head; feed() is
        // called again on the rest of the same piece until some other step comes back.
        while (true) {
            r.step = r.reader.feed(data, r.body);
            if (r.step == Step::HeadDone) {
                ++r.heads;
                // The head is finished before any body byte is read, so the body must still be
                // empty when HeadDone is reported.
                if (!r.body.isEmpty())
                    r.misstep += "body before the head was done; ";
                continue;
            }
            // NeedMore promises that the piece was used up; bytes still in the view would mean the
            // reader stalled while it had input in hand.
            if (r.step == Step::NeedMore && !data.isEmpty())
                r.misstep += "NeedMore with bytes unused; ";
            break;
        }
        // The unread rest of this piece plus every later piece is the input after the answer. For
        // example, with pieces "abc" and "def" and Done after "b", left is "c" + "def" = "cdef".
        if (finished())
            r.left = data.toByteArray() + pieces.sliced(i + 1).join();
    }
    // A finished reader must keep answering Done and must take nothing more, so the pipelined
    // answer after it is left for the next reader.
    if (r.step == Step::Done) {
        // Feeding on after the end takes nothing.
        QByteArrayView again = r.left;
        if (r.reader.feed(again, r.body) != Step::Done || again.size() != r.left.size())
            r.misstep += "fed on after Done; ";
    }
    // The end of the connection is reported only to a reader still waiting, as in an answer whose
    // body runs until the close.
    if (!finished() && endOfStream)
        r.step = r.reader.endOfStream();
    return r;
}

// Folds everything a reading shows into one line, step as its number. Two readings compare equal
// only if step, status, reason, keep-alive, heads, body and its length, what was left, the failure
// reason and the missteps all match.
QByteArray describe(const Reading& r)
{
    // Where in the input a refusal was noticed may depend on the cut; the
    // connection is dropped then, so what was left does not count.
    const QByteArray left = r.step == Step::Failed ? "-"_ba : r.left;
    return "step " + QByteArray::number(int(r.step)) + ", status " +
           QByteArray::number(r.reader.status()) + ", reason \"" + r.reader.reason() +
           "\", keepAlive " + QByteArray::number(r.reader.keepAlive()) + ", heads " +
           QByteArray::number(r.heads) + ", body \"" + r.body + "\" (" +
           QByteArray::number(r.reader.bodyBytes()) + "), left \"" + left + "\", why \"" +
           r.reader.whyNot() + "\", " + r.misstep;
}

// The same bytes cut every way that matters: one byte at a time and in two
// at every position (at a sample of them for large answers, which the bounds
// need).
QList<std::pair<QByteArray, QByteArrayList>> cuts(const QByteArray& bytes)
{
    // Each entry pairs a name for the failure message with the pieces to feed.
    QList<std::pair<QByteArray, QByteArrayList>> all;
    QByteArrayList bytewise;
    for (const char c : bytes)
        bytewise.append(QByteArray(1, c));
    all.append({"byte by byte", bytewise});
    // Answers up to 8192 bytes are cut at every position; larger ones at a sample. For example,
    // 65,600 bytes gives a stride of 65600 / 256 = 256 and cuts at 0, 256, up to 65,536, which is
    // 257 cuts.
    const qsizetype stride = bytes.size() <= 8192 ? 1 : bytes.size() / 256;
    for (qsizetype at = 0; at <= bytes.size(); at += stride)
        all.append({"cut at " + QByteArray::number(at), {bytes.first(at), bytes.sliced(at)}});
    return all;
}

// The first cut of bytes that does not read as the whole did, in words; empty when none.
QByteArray differingCut(const QByteArray& bytes, bool endOfStream, const Reading& whole)
{
    // The whole reading is described once; only the first cut that differs is reported.
    const QByteArray expected = describe(whole);
    for (const auto& [name, pieces] : cuts(bytes)) {
        const QByteArray got = describe(readPieces(pieces, endOfStream));
        // Puts both descriptions in the message so a failing cut shows exactly which value moved.
        if (got != expected)
            return name + ":\n   got: " + got + "\n whole: " + expected;
    }
    return {};
}

// A second, complete answer placed after the first; left must equal it byte for byte, which shows
// that the reader stopped exactly at the first answer's end.
const QByteArray next = "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\nnope"_ba;

// A head of exactly size bytes, its last field padded to fill it.
QByteArray headOf(qsizetype size, const QByteArray& start)
{
    // The size counts the blank line that ends the head.
    const QByteArray end = "\r\n\r\n"_ba;
    const QByteArray field = "X-Pad: "_ba;
    // The padding is whatever size remains after start, the field name and the end. For example,
    // size 100 with a 36-byte start gives 100 - 36 - 7 - 4 = 53 bytes of 'p'.
    return start + field + QByteArray(size - start.size() - field.size() - end.size(), 'p') + end;
}

QByteArray manyFields(int count)
{
    // Content-Length is the first field, so count - 1 more fields make exactly count; count 100
    // adds X-Field-1 through X-Field-99.
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n"_ba;
    for (int i = 1; i < count; ++i)
        head += "X-Field-" + QByteArray::number(i) + ": " + QByteArray::number(i) + "\r\n";
    return head + "\r\nok";
}

// A chunk whose size line, extension and all, is lineSize bytes long.
QByteArray chunkedWithLine(qsizetype lineSize)
{
    // The size line is "1;" plus lineSize - 2 bytes of 'x', so lineSize counts the line without
    // its CRLF. 4096 reads and 4097 is refused, so the bound counts those bytes too. The single
    // one-byte chunk carries "a", followed by the last chunk and an empty trailer.
    return "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1;"_ba +
           QByteArray(lineSize - 2, 'x') + "\r\na\r\n0\r\n\r\n";
}

} // namespace

class TestResponseReader : public QObject
{
    Q_OBJECT
private slots:
    void readsInAnyPieces_data();
    void readsInAnyPieces();
    void refuses_data();
    void refuses();
    void findsFieldsInAnyCase_data();
    void findsFieldsInAnyCase();
};

void TestResponseReader::readsInAnyPieces_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("endOfStream");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reason");
    // "Name: value" lines as field() must give them; an empty value for none.
    QTest::addColumn<QByteArrayList>("fields");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("keepAlive");
    QTest::addColumn<QByteArray>("left");

    // The body ends after exactly 5 bytes, so the 404 answer that follows must come back whole in
    // left.
    QTest::newRow("Content-Length, the next answer pipelined")
        << "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 5\r\n\r\nhello"_ba + next
        << false << 200 << "OK"_ba << QByteArrayList{"Content-Type: text/html"} << "hello"_ba
        << true << next;
    // A coding list that ends in chunked is read as chunked, and sizes are hex: 5 + A = 5 + 10 =
    // 15 body bytes. A quoted ';' inside an extension does not end it. The empty Expires value
    // shows that trailer fields are not given by field().
    QTest::newRow("chunked with extensions and a trailer")
        << "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n"
           "5;name=value\r\nhello\r\nA ; a=\"b;c\"\r\n, world!!!\r\n0;last\r\nExpires: 0\r\n\r\n"_ba +
               next
        << false << 200 << "OK"_ba << QByteArrayList{"Expires: "} << "hello, world!!!"_ba << true
        << next;
    // With no length and no chunked coding, the body runs to the close and takes chunk-like bytes
    // as plain data; keep-alive is false because the connection had to end.
    QTest::newRow("body to the end of the connection")
        << "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nall of it\r\n0\r\n\r\n"_ba << true
        << 200 << "OK"_ba << QByteArrayList{} << "all of it\r\n0\r\n\r\n"_ba << false << ""_ba;
    // 204 and 304 end at the head even though they declare a length or a chunked coding.
    QTest::newRow("204 has no body whatever its length says")
        << "HTTP/1.1 204 No Content\r\nContent-Length: 4\r\n\r\n"_ba + next << false << 204
        << "No Content"_ba << QByteArrayList{} << ""_ba << true << next;
    QTest::newRow("304 has no body")
        << "HTTP/1.1 304 Not Modified\r\nETag: \"x\"\r\nTransfer-Encoding: chunked\r\n\r\n"_ba +
               next
        << false << 304 << "Not Modified"_ba << QByteArrayList{"ETag: \"x\""} << ""_ba << true
        << next;
    QTest::newRow("Content-Length 0")
        << "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"_ba + next << false << 200 << "OK"_ba
        << QByteArrayList{} << ""_ba << true << next;
    // The empty Link value shows that the fields of an interim head are not kept; only the final
    // 200 head counts toward heads.
    QTest::newRow("100 and 103 before the answer")
        << "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a.css>\r\n\r\n"
           "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"_ba
        << false << 200 << "OK"_ba << QByteArrayList{"Link: "} << "ok"_ba << true << ""_ba;
    QTest::newRow("HTTP/1.0 closes")
        << "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok"_ba + next << false << 200 << "OK"_ba
        << QByteArrayList{} << "ok"_ba << false << next;
    QTest::newRow("HTTP/1.0 with keep-alive")
        << "HTTP/1.0 200 OK\r\nConnection: Keep-Alive\r\nContent-Length: 2\r\n\r\nok"_ba + next
        << false << 200 << "OK"_ba << QByteArrayList{} << "ok"_ba << true << next;
    // Keep-Alive is asked for, but with no length the body can only end at the close, so keepAlive
    // is false.
    QTest::newRow("HTTP/1.0 with keep-alive but no length")
        << "HTTP/1.0 200 OK\r\nConnection: keep-alive\r\n\r\nok"_ba << true << 200 << "OK"_ba
        << QByteArrayList{} << "ok"_ba << false << ""_ba;
    // The close token is found inside a comma list and in any letter case; field() still gives the
    // first Connection value.
    QTest::newRow("Connection: close among others")
        << "HTTP/1.1 200 OK\r\nConnection: Upgrade\r\nConnection: x, Close\r\n"
           "Content-Length: 2\r\n\r\nok"_ba +
               next
        << false << 200 << "OK"_ba << QByteArrayList{"Connection: Upgrade"} << "ok"_ba << false
        << next;
    // A transfer coding other than chunked overrides Content-Length, so all 6 bytes, not 3, are
    // body and the reading ends with the stream.
    QTest::newRow("other transfer coding runs to the end")
        << "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\nContent-Length: 3\r\n\r\nabcdef"_ba
        << true << 200 << "OK"_ba << QByteArrayList{} << "abcdef"_ba << false << ""_ba;
    // Repeated Content-Length values, as separate fields or as a list, are accepted when they all
    // agree.
    QTest::newRow("repeated equal Content-Length")
        << "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: 3, 3\r\n\r\nabc"_ba + next
        << false << 200 << "OK"_ba << QByteArrayList{} << "abc"_ba << true << next;
    // Folded lines are joined with single spaces and trailing whitespace is dropped, giving "one
    // two three".
    QTest::newRow("obsolete line folding")
        << "HTTP/1.1 200 OK\r\nX-Long: one\r\n  two\r\n\tthree \r\nContent-Length: 2\r\n\r\nok"_ba
        << false << 200 << "OK"_ba << QByteArrayList{"X-Long: one two three"} << "ok"_ba << true
        << ""_ba;
    QTest::newRow("stray empty line before the status")
        << "\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"_ba << false << 200 << "OK"_ba
        << QByteArrayList{} << "ok"_ba << true << ""_ba;
    // Bare LF line ends are accepted in the head, in chunk lines and in the trailer.
    QTest::newRow("bare LF line ends, chunked")
        << "HTTP/1.1 200 OK\nTransfer-Encoding: chunked\nX-A: b\n\n2\nok\n0\nX-T: u\n\n"_ba + next
        << false << 200 << "OK"_ba << QByteArrayList{"X-A: b"} << "ok"_ba << true << next;
    QTest::newRow("status without a reason")
        << "HTTP/1.1 404\r\nContent-Length: 0\r\n\r\n"_ba << false << 404 << ""_ba
        << QByteArrayList{} << ""_ba << true << ""_ba;
    // The bounds themselves are allowed.
    QTest::newRow("head of exactly 64 KiB")
        << headOf(ResponseReader::maxHeadBytes, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n"_ba) +
               "ok"
        << false << 200 << "OK"_ba << QByteArrayList{} << "ok"_ba << true << ""_ba;
    // manyFields(100) counts Content-Length as one of the 100 fields.
    QTest::newRow("100 fields") << manyFields(ResponseReader::maxFields) << false << 200 << "OK"_ba
                                << QByteArrayList{"X-Field-99: 99"} << "ok"_ba << true << ""_ba;
    QTest::newRow("chunk line of 4 KiB") << chunkedWithLine(4096) << false << 200 << "OK"_ba
                                         << QByteArrayList{} << "a"_ba << true << ""_ba;
}

// Every cut must match the whole reading first, so the values checked below hold for every cut and
// not only for the single piece.
void TestResponseReader::readsInAnyPieces()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, endOfStream);
    QFETCH(int, status);
    QFETCH(QByteArray, reason);
    QFETCH(QByteArrayList, fields);
    QFETCH(QByteArray, body);
    QFETCH(bool, keepAlive);
    QFETCH(QByteArray, left);

    const Reading r = readPieces({bytes}, endOfStream);
    const QByteArray differs = differingCut(bytes, endOfStream, r);
    QVERIFY2(differs.isEmpty(), differs.constData());
    QVERIFY2(r.misstep.isEmpty(), r.misstep.constData());
    QCOMPARE(r.step, Step::Done);
    QCOMPARE(r.heads, 1);
    QCOMPARE(r.reader.status(), status);
    QCOMPARE(r.reader.reason(), reason);
    // Each expected line is split at its first colon and its value trimmed, so "Expires: " expects
    // field() to give an empty value.
    for (const QByteArray& line : fields) {
        const qsizetype colon = line.indexOf(':');
        QCOMPARE(r.reader.field(line.left(colon)), line.mid(colon + 1).trimmed());
    }
    QCOMPARE(r.body, body);
    // bodyBytes() counts the bytes delivered, which differs from a declared length where the
    // length is ignored or overridden.
    QCOMPARE(r.reader.bodyBytes(), qint64(body.size()));
    QCOMPARE(r.reader.keepAlive(), keepAlive);
    QCOMPARE(r.left, left);
}

void TestResponseReader::refuses_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("endOfStream");

    const QByteArray ok = "HTTP/1.1 200 OK\r\n"_ba;
    const QByteArray chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
    // Each refusal is also read under every cut, so the reader must fail the same way however the
    // bytes arrive.
    QTest::newRow("not HTTP") << "<html><body>hello</body></html>\r\n"_ba << false;
    QTest::newRow("HTTP/2") << "HTTP/2 200\r\ncontent-length: 0\r\n\r\n"_ba << false;
    QTest::newRow("HTTP/1.2") << "HTTP/1.2 200 OK\r\n\r\n"_ba << false;
    QTest::newRow("no status digits") << "HTTP/1.1 OK\r\n\r\n"_ba << false;
    QTest::newRow("status not all digits") << "HTTP/1.1 2x0 OK\r\n\r\n"_ba << false;
    QTest::newRow("status of four digits") << "HTTP/1.1 2000 OK\r\n\r\n"_ba << false;
    // 101 is refused, unlike the interim 100 and 103 that the reader skips.
    QTest::newRow("101") << "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n\r\n"_ba
                         << false;
    QTest::newRow("differing Content-Length fields")
        << ok + "Content-Length: 3\r\nContent-Length: 4\r\n\r\nabcd" << false;
    QTest::newRow("differing Content-Length list")
        << ok + "Content-Length: 3, 4\r\n\r\nabcd" << false;
    QTest::newRow("non-digit length") << ok + "Content-Length: 3a\r\n\r\nabc" << false;
    QTest::newRow("signed length") << ok + "Content-Length: +3\r\n\r\nabc" << false;
    QTest::newRow("empty length") << ok + "Content-Length:\r\n\r\nabc" << false;
    QTest::newRow("fold before any field") << ok + " folded\r\n\r\n" << false;
    QTest::newRow("chunk size not hex") << chunked + "zz\r\n" << false;
    QTest::newRow("chunk size missing") << chunked + ";ext\r\n" << false;
    QTest::newRow("chunk size negative") << chunked + "-1\r\n" << false;
    QTest::newRow("chunk size out of range") << chunked + "100000000000000000\r\n" << false;
    QTest::newRow("chunk not followed by CRLF") << chunked + "3\r\nabcX\r\n0\r\n\r\n" << false;
    QTest::newRow("head over 64 KiB")
        << headOf(ResponseReader::maxHeadBytes + 1, ok + "Content-Length: 2\r\n") + "ok" << false;
    QTest::newRow("101 fields") << manyFields(ResponseReader::maxFields + 1) << false;
    QTest::newRow("chunk line over 4 KiB") << chunkedWithLine(4097) << false;
    // The rows from here on are cut short and need endOfStream() to report the broken answer.
    QTest::newRow("end before any byte") << ""_ba << true;
    QTest::newRow("end in the status line") << "HTTP/1.1 20"_ba << true;
    QTest::newRow("end in the head") << ok + "Content-Length: 5\r\n" << true;
    QTest::newRow("end after an interim answer") << "HTTP/1.1 100 Continue\r\n\r\n"_ba << true;
    QTest::newRow("end in a Content-Length body") << ok + "Content-Length: 5\r\n\r\nhel" << true;
    QTest::newRow("end in a chunk") << chunked + "5\r\nhel" << true;
    QTest::newRow("end before the last chunk") << chunked + "5\r\nhello\r\n" << true;
    QTest::newRow("end in the trailer") << chunked + "0\r\nExpires: 0\r\n" << true;
}

void TestResponseReader::refuses()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, endOfStream);

    // Where the refusal was noticed may differ between cuts, but describe() ignores left for a
    // Failed reading.
    const Reading r = readPieces({bytes}, endOfStream);
    const QByteArray differs = differingCut(bytes, endOfStream, r);
    QVERIFY2(differs.isEmpty(), differs.constData());
    QVERIFY2(r.misstep.isEmpty(), r.misstep.constData());
    QCOMPARE(r.step, Step::Failed);
    QVERIFY(!r.reader.whyNot().isEmpty());
    // Once failed it stays failed.
    QByteArray body;
    QByteArrayView more = next;
    // r is const, so a copy of the failed reader is fed the well-formed next answer, which must
    // not bring it back.
    QCOMPARE(ResponseReader(r.reader).feed(more, body), Step::Failed);
}

void TestResponseReader::findsFieldsInAnyCase_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArrayList>("all");

    const QByteArrayList cookies{"a=1", "b=2", "c=3"};
    QTest::newRow("as sent") << "Set-Cookie"_ba << cookies;
    QTest::newRow("lower case") << "set-cookie"_ba << cookies;
    QTest::newRow("upper case") << "SET-COOKIE"_ba << cookies;
    QTest::newRow("one of its kind") << "content-TYPE"_ba << QByteArrayList{"text/html"};
    QTest::newRow("missing") << "Set-Cookie2"_ba << QByteArrayList{};
}

void TestResponseReader::findsFieldsInAnyCase()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArrayList, all);

    // Set-Cookie appears three times in different letter cases, with and without a space after the
    // colon and with trailing spaces, so lookup must ignore case and trim values.
    const Reading r = readPieces({"HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\ncontent-type: "
                                  "text/html\r\nset-cookie:b=2\r\nSET-COOKIE:  c=3 \r\n"
                                  "Content-Length: 0\r\n\r\n"_ba},
                                 false);
    QCOMPARE(r.step, Step::Done);
    // field() gives the first match in the order sent; value(0) is an empty array for the missing
    // name.
    QCOMPARE(r.reader.field(name), all.value(0));
    QCOMPARE(r.reader.fields(name), all);
}

// The reader needs no application object, so the test runs without one.
QTEST_APPLESS_MAIN(TestResponseReader)
#include "tst_responsereader.moc"
