#include "core/results/GridLine.h"
#include "core/results/RawFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <unistd.h>

class TestRawFile : public QObject
{
    Q_OBJECT
private slots:
    void split_data();
    void split();
    void splitAsLineByLine();
    void join();
    void roundTrip();
    void savedRows_data();
    void savedRows();
    void savedRowsOfTwoFiles();
    void failures_data();
    void failures();
    void failedSaveKeepsTheOldFile();
    void refusedWriteStopsGatheredRows();
};

namespace
{
// The file's lines found one byte at a time, each decoded on its own: what
// the reading of any length and any mix of line breaks must give.
QStringList linesByteByByte(const QByteArray& bytes)
{
    QByteArray text = bytes.left(bytes.indexOf('\0') < 0 ? bytes.size() : bytes.indexOf('\0'));
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    QStringList lines;
    QByteArray line;
    const auto end = [&] {
        QStringDecoder decoder(QStringConverter::Utf8,
                               QStringConverter::Flag::Stateless |
                                   QStringConverter::Flag::ConvertInitialBom);
        lines.append(decoder.decode(line));
        line.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            end();
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += text[i];
        }
    }
    if (!line.isEmpty())
        end();
    return lines;
}

// Accepts so many bytes, then refuses every write.
class RefusingDevice : public QIODevice
{
public:
    explicit RefusingDevice(qint64 room) : m_room(room) { open(QIODevice::WriteOnly); }
    qint64 taken = 0;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 size) override
    {
        if (taken + size > m_room) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        taken += size;
        return size;
    }

private:
    qint64 m_room;
};
} // namespace

void TestRawFile::split_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty") << QByteArray() << QStringList{};
    QTest::newRow("CR LF") << QByteArray("5=a\r\n7=b\r\n")
                           << QStringList{QStringLiteral("5=a"), QStringLiteral("7=b")};
    QTest::newRow("last line without break")
        << QByteArray("5=a\r\n7=b") << QStringList{QStringLiteral("5=a"), QStringLiteral("7=b")};
    QTest::newRow("lone LF") << QByteArray("a\nb\n")
                             << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("lone CR") << QByteArray("a\rb\r")
                             << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("mixed") << QByteArray("a\r\rb\n\r\nc")
                           << QStringList{QStringLiteral("a"), QStringLiteral(""),
                                          QStringLiteral("b"), QStringLiteral(""),
                                          QStringLiteral("c")};
    QTest::newRow("empty lines kept")
        << QByteArray("\r\n\r\nx\r\n")
        << QStringList{QStringLiteral(""), QStringLiteral(""), QStringLiteral("x")};
    QTest::newRow("one line break") << QByteArray("\r\n") << QStringList{QStringLiteral("")};
    QTest::newRow("NUL ends the text") << QByteArray("a\r\nb\0c\r\nd\r\n", 11)
                                       << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("NUL first") << QByteArray("\0a", 2) << QStringList{};
    QTest::newRow("UTF-8") << QByteArray("3=gr\xc3\xb6\xc3\x9f"
                                         "e\r\n")
                           << QStringList{QString::fromUtf8("3=größe")};
    QTest::newRow("byte-order mark dropped") << QByteArray("\xef\xbb\xbf"
                                                           "1=a\r\n")
                                             << QStringList{QStringLiteral("1=a")};
    QTest::newRow("U+FEFF starting a later line is kept")
        << QByteArray("06\r\n\r\xef\xbb\xbf\xef\xbb\xbf\0tail", 15)
        << QStringList{QStringLiteral("06"), QStringLiteral(""), QString(2, QChar(0xfeff))};
    QTest::newRow("invalid UTF-8 replaced")
        << QByteArray("1=caf\xe9\r\n") << QStringList{QString::fromUtf8("1=caf\uFFFD")};
}

void TestRawFile::split()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QCOMPARE(RawFile::split(bytes), lines);
}

void TestRawFile::splitAsLineByLine()
{
    // Lines of every length, their breaks, "=" and bytes past ASCII falling
    // anywhere within and across blocks of sixteen bytes.
    const QList<QByteArray> pieces{
        "=",        "\r",   "\n",     "\r\n",         "a", "bc", "0123456789abcdef",
        "\xc3\xb6", "\xe9", "12=xyz", "\xef\xbb\xbf", "  "};
    QRandomGenerator random(11);
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes;
        for (int n = random.bounded(40); n > 0; --n)
            bytes += pieces.at(random.bounded(pieces.size()));
        if (random.bounded(20) == 0)
            bytes.insert(random.bounded(bytes.size() + 1), '\0');
        const QStringList expected = linesByteByByte(bytes);
        QCOMPARE(RawFile::split(bytes), expected);
        const GridRows rows = RawFile::splitRows(bytes);
        QCOMPARE(rows.lines(), expected);
        // Cut at the first "=" of each line, wherever it falls.
        for (qsizetype r = 0; r < rows.size(); ++r) {
            QCOMPARE(rows.weightCell(r), GridLine::weight(expected.at(r)).toString());
            QCOMPARE(rows.phraseCell(r), GridLine::phrase(expected.at(r)).toString());
        }
    }
}

void TestRawFile::join()
{
    QCOMPARE(RawFile::join({}), QByteArray());
    QCOMPARE(RawFile::join({QStringLiteral("")}), QByteArray("\r\n"));
    QCOMPARE(RawFile::join({QStringLiteral("5=a"), QStringLiteral(""), QString::fromUtf8("=é")}),
             QByteArray("5=a\r\n\r\n=\xc3\xa9\r\n"));
}

void TestRawFile::roundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("k.okr"));
    const QStringList lines{QStringLiteral("120=red car"), QStringLiteral("="), QStringLiteral(""),
                            QString::fromUtf8("7=日本 x=y")};
    QString error;
    QVERIFY(RawFile::write(path, lines, &error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), RawFile::join(lines));
    const auto back = RawFile::read(path, &error);
    QVERIFY(back);
    QCOMPARE(*back, lines);
}

void TestRawFile::savedRows_data()
{
    // The bytes of a file read as rows, the rows picked in an order, and what
    // a save of them writes: the picked lines as join() makes them, whether a
    // line goes out straight from the bytes read or is copied.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<int>>("order");
    const QByteArray crlf("120=red car\r\n7=blue\r\n\r\nbare line\r\n=\r\n5=a=b\r\n");
    QTest::newRow("CR LF, as read") << crlf << QList<int>{};
    QTest::newRow("CR LF, reversed") << crlf << QList<int>{5, 4, 3, 2, 1, 0};
    QTest::newRow("CR LF, runs broken and joined") << crlf << QList<int>{0, 1, 3, 4, 2, 5};
    QTest::newRow("CR LF, a line twice") << crlf << QList<int>{0, 0, 1};
    QTest::newRow("last line without break") << QByteArray("1=a\r\n2=b") << QList<int>{};
    QTest::newRow("LF") << QByteArray("1=a\n2=b\n") << QList<int>{};
    QTest::newRow("lone CR") << QByteArray("1=a\r2=b\r") << QList<int>{};
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf"
                                                   "1=a\r\n2=b\r\n")
                                     << QList<int>{};
    QTest::newRow("invalid UTF-8 between")
        << QByteArray("1=a\r\n2=caf\xe9\r\n3=c\r\n") << QList<int>{};
    QTest::newRow("NUL ends the text") << QByteArray("1=a\r\n2=b\0\r\n3=c\r\n", 16) << QList<int>{};
    QByteArray big;
    for (int i = 0; i < 200000; ++i)
        big += QByteArray::number(i % 977) + "=phrase " + QByteArray::number(i) + "\r\n";
    QTest::newRow("megabytes, as read") << big << QList<int>{};
    QList<int> broken;
    for (int i = 0; i < 200000; ++i)
        broken.append(i == 100000 ? 7 : i);
    QTest::newRow("megabytes, one line out of place") << big << broken;
    QList<int> reversed;
    for (int i = 199999; i >= 0; --i)
        reversed.append(i);
    // Rows from all over memory: gathered in chunks on two threads.
    QTest::newRow("megabytes, reversed") << big << reversed;
}

void TestRawFile::savedRows()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<int>, order);
    const GridRows read = RawFile::splitRows(bytes);
    const QStringList lines = RawFile::split(bytes);
    QList<quint32> picks;
    QStringList expected;
    if (order.isEmpty()) {
        for (int i = 0; i < lines.size(); ++i)
            order.append(i);
    }
    for (int i : std::as_const(order)) {
        picks.append(quint32(i));
        expected.append(lines.at(i));
    }
    const GridRows rows = read.picked(picks);
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(RawFile::encode(rows, buffer).ok());
    QCOMPARE(buffer.data(), RawFile::join(expected));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("k.okr"));
    QString error;
    QVERIFY(RawFile::write(path, rows, &error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), RawFile::join(expected));
}

void TestRawFile::savedRowsOfTwoFiles()
{
    // Weights of one file beside the phrases of another, each read as lines
    // in order: every line is made of its own entries, not of either file.
    const GridRows first = RawFile::splitRows("1=a\r\n2=b\r\n3=c\r\n");
    const GridRows second = RawFile::splitRows("7=xx\r\n8=yy\r\n9=zz\r\n");
    const GridRows rows(first.weightText(), second.phraseText(), {0, 1, 2});
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(RawFile::encode(rows, buffer).ok());
    QCOMPARE(buffer.data(), QByteArray("1=xx\r\n2=yy\r\n3=zz\r\n"));
}

void TestRawFile::failures_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("needsNonRoot");
    QTest::addColumn<int>("reason");
    QTest::newRow("folder that does not exist") << "missing/folder/k.okr" << false << ENOENT;
    QTest::newRow("target is a folder") << "." << false << EISDIR;
    QTest::newRow("read-only file") << "readonly.okr" << true << EACCES;
}

void TestRawFile::failures()
{
    QFETCH(QString, target);
    QFETCH(bool, needsNonRoot);
    QFETCH(int, reason);
    if (needsNonRoot && geteuid() == 0)
        QSKIP("root may write any file");
    QTemporaryDir dir;
    const QString path = dir.filePath(target);
    QFile existing(dir.filePath(QStringLiteral("readonly.okr")));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("1=old\r\n");
    existing.close();
    existing.setPermissions(QFile::ReadOwner);
    QString error;
    QVERIFY(!RawFile::write(path, {QStringLiteral("2=new")}, &error));
    QCOMPARE(error, qt_error_string(reason));
    QCOMPARE(*RawFile::read(dir.filePath(QStringLiteral("readonly.okr")), &error),
             QStringList{QStringLiteral("1=old")});
    QVERIFY(!RawFile::read(dir.filePath(QStringLiteral("missing/k.okr")), &error));
    QVERIFY(!error.isEmpty());
}

void TestRawFile::failedSaveKeepsTheOldFile()
{
    // A save that cannot finish must not leave half a file behind: the old one stays whole.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("k.okr"));
    QString error;
    QVERIFY(RawFile::write(path, {QStringLiteral("1=old")}, &error));
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    const bool written = RawFile::write(path, {QStringLiteral("2=new")}, &error);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (geteuid() == 0 && written)
        QSKIP("root may write into any folder");
    QVERIFY(!written);
    QCOMPARE(error, qt_error_string(EACCES));
    QCOMPARE(*RawFile::read(path, &error), QStringList{QStringLiteral("1=old")});
}

void TestRawFile::refusedWriteStopsGatheredRows()
{
    // Rows gathered on two threads: the first refused write ends it all, with
    // the sink's reason, whether it comes at the first chunk or further on.
    QByteArray big;
    for (int i = 0; i < 200000; ++i)
        big += QByteArray::number(i) + "=phrase " + QByteArray::number(i) + "\r\n";
    const GridRows read = RawFile::splitRows(big);
    QList<quint32> reversed;
    for (int i = 199999; i >= 0; --i)
        reversed.append(quint32(i));
    const GridRows rows = read.picked(reversed);
    for (const qint64 room : {qint64(0), qint64(1) << 20, qint64(big.size()) - 1}) {
        RefusingDevice sink(room);
        const WriteResult result = RawFile::encode(rows, sink);
        QVERIFY(!result.ok());
        QCOMPARE(result.reason(), QStringLiteral("No space left on device"));
        QVERIFY(sink.taken <= room);
    }
}

QTEST_APPLESS_MAIN(TestRawFile)
#include "tst_rawfile.moc"
