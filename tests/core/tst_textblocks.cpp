#include "core/history/TextBlocks.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TstTextBlocks : public QObject
{
    Q_OBJECT

private slots:
    // Each text reads as QString::fromUtf8 reads its bytes, whatever they hold.
    void readAsUtf8_data()
    {
        QTest::addColumn<QByteArray>("utf8");
        QTest::newRow("ascii") << QByteArray("garden hose 12");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("accents") << u"Äpfel straße été"_s.toUtf8();
        QTest::newRow("outside the BMP") << u"party 😀 time"_s.toUtf8();
        QTest::newRow("ascii past eight bytes, then not") << u"abcdefghijklmnopé"_s.toUtf8();
        QTest::newRow("zero inside") << QByteArray("a\0b", 3);
        QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbfmark");
        QTest::newRow("invalid bytes") << QByteArray("a\xff\xfe b\x80");
        QTest::newRow("cut short") << QByteArray("caf\xc3");
        QTest::newRow("overlong") << QByteArray("\xc0\xafx");
        QTest::newRow("surrogate as UTF-8") << QByteArray("\xed\xa0\x80z");
    }

    void readAsUtf8()
    {
        QFETCH(QByteArray, utf8);
        TextBlocks blocks;
        TextBlocks::Place before, place, after;
        QVERIFY(blocks.add("before", &before));
        QVERIFY(blocks.add(utf8, &place));
        QVERIFY(blocks.add("after", &after));
        const QString expected = QString::fromUtf8(utf8);
        QCOMPARE(blocks.view(place), expected);
        const QString text = blocks.string(place);
        QCOMPARE(text, expected);
        QCOMPARE(text.size(), expected.size());
        QCOMPARE(text.utf16()[text.size()], u'\0');
        QCOMPARE(blocks.string(before), u"before"_s);
        QCOMPARE(blocks.string(after), u"after"_s);
    }

    // The strings share the blocks yet act as strings of their own: changed,
    // they leave their neighbours alone, and they outlive the blocks.
    void stringsOfTheirOwn()
    {
        QString first, second, long1, long2;
        {
            TextBlocks blocks;
            TextBlocks::Place a, b, c, d;
            QVERIFY(blocks.add("first", &a));
            QVERIFY(blocks.add("second", &b));
            // Two texts too long to share a block: each goes in one of its own.
            const QByteArray longText(700000, 'x');
            QVERIFY(blocks.add(longText, &c));
            QVERIFY(blocks.add(longText + 'y', &d));
            QVERIFY(c.block != d.block);
            first = blocks.string(a);
            second = blocks.string(b);
            long1 = blocks.string(c);
            long2 = blocks.string(d);
        }
        first.append(u" and more"_s);
        first[0] = u'F';
        QCOMPARE(first, u"First and more"_s);
        QCOMPARE(second, u"second"_s);
        second.resize(3);
        QCOMPARE(second, u"sec"_s);
        QCOMPARE(long1.size(), 700000);
        QCOMPARE(long2.size(), 700001);
        QCOMPARE(long2.back(), u'y');
        QVERIFY(long1 == QString(700000, u'x'));
        // The one string left in its block may grow inside it.
        long1.append(u'z');
        QCOMPARE(long1.size(), 700001);
        QCOMPARE(long1.back(), u'z');
    }
};

QTEST_GUILESS_MAIN(TstTextBlocks)
#include "tst_textblocks.moc"
