/*
 * Compares GridRows with the plain line lists they replace, in three ways: rows exported from a
 * phrase list and its weights, rows split from file bytes, and rows loaded into ResultLists. Each
 * case checks the rows' lines against GridLines or RawFile::split, and the bytes written through
 * encoded() against RawFile::join of those lines. The last test edits the grid and checks that the
 * phrase list, the weights and the sorted table keep their own text.
 */
#include "core/results/PhraseList.h"
#include "core/results/RawFile.h"
#include "core/results/ResultOps.h"
#include "core/session/ResultLists.h"
#include "support/EncodedRows.h"
#include "support/GridLines.h"

#include <QBuffer>
#include <QTest>

using namespace Qt::StringLiterals;

// Rows that refer to the lists instead of holding lines must read, write and
// edit exactly as the lines they stand for.
class TestGridRows : public QObject
{
    Q_OBJECT
private slots:
    void writtenAsTheirLines_data();
    void writtenAsTheirLines();
    void readAsTheLinesAre_data();
    void readAsTheLinesAre();
    void editingTheGridLeavesTheListsAlone();
};

namespace
{
// Puts one raw UTF-16 unit first, so a lone half of a surrogate pair can lead a phrase.
QString withUnit(char16_t unit, const QString& tail)
{
    return QString(QChar(unit)) + tail;
}
} // namespace

void TestGridRows::writtenAsTheirLines_data()
{
    QTest::addColumn<QStringList>("weights");
    QTest::addColumn<QStringList>("phrases");
    QTest::newRow("plain") << QStringList{u"120"_s, u"7"_s} << QStringList{u"red car"_s, u"b"_s};
    QTest::newRow("weight holding =") << QStringList{u"1=c"_s} << QStringList{u"a"_s};
    // One weight for two phrases: both paths must treat the missing weight alike.
    QTest::newRow("fewer weights") << QStringList{u"1"_s} << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("empty cells") << QStringList{u""_s} << QStringList{u""_s};
    QTest::newRow("non-ASCII") << QStringList{u"3"_s} << QStringList{u"größe 日本"_s};
    // Long ASCII runs are narrowed eight units at a time; a letter that is not
    // ASCII in any place of a block, or in the tail after it, is still found.
    QTest::newRow("long ASCII") << QStringList{u"1234567890123"_s}
                                << QStringList{u"garden tools for small gardens"_s};
    QTest::newRow("not ASCII in the first block")
        << QStringList{u"12345678"_s} << QStringList{u"gärden tools"_s};
    QTest::newRow("not ASCII in a later block")
        << QStringList{u"9"_s} << QStringList{u"garden tools fö"_s};
    QTest::newRow("not ASCII in the tail")
        << QStringList{u"9"_s} << QStringList{u"garden tools é"_s};
    // The eighth unit is a full-width 8, not ASCII, ending the first block of eight.
    QTest::newRow("not ASCII in a long weight")
        << QStringList{u"1234567８"_s} << QStringList{u"a"_s};
    // 0xD83D is a high surrogate with no low one after it; 0xDE00 below is a low one with none
    // before it.
    QTest::newRow("half pair ending the weight")
        << QStringList{u"5"_s + QChar(0xD83D)} << QStringList{u"x"_s};
    QTest::newRow("half pair starting the phrase")
        << QStringList{u"5"_s} << QStringList{withUnit(0xDE00, u"x"_s)};
}

void TestGridRows::writtenAsTheirLines()
{
    QFETCH(QStringList, weights);
    QFETCH(QStringList, phrases);
    PhraseList list;
    list.setPhrases(phrases);
    list.checkAll();
    // The same list and weights through both paths; the rows, the literal lines and rows rebuilt
    // from those lines must all write the same bytes.
    const GridRows rows = ResultOps::exportChecked(list, weights);
    const QStringList lines = GridLines::exportChecked(list, weights);
    QCOMPARE(rows.lines(), lines);
    QCOMPARE(encoded(rows), RawFile::join(lines));
    QCOMPARE(encoded(GridRows::fromLines(lines)), RawFile::join(lines));
}

void TestGridRows::readAsTheLinesAre_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("weights");
    QTest::addColumn<QStringList>("phrases");
    // Three lines, the last CRLF making no fourth; a line without =, or starting with one, has an
    // empty weight.
    QTest::newRow("ASCII") << "5=a=b\r\nloose\r\n=x\r\n"_ba << QStringList{u"5"_s, u""_s, u""_s}
                           << QStringList{u"a=b"_s, u"loose"_s, u"x"_s};
    // An invalid byte decodes as one U+FFFD in the weight; the two bytes of a cut three-byte
    // sequence give two in the phrase.
    QTest::newRow("invalid byte before =")
        << "\xc3=x\r\n"_ba << QStringList{QString(QChar(0xFFFD))} << QStringList{u"x"_s};
    QTest::newRow("invalid byte after =")
        << "7=\xe2\x82\n"_ba << QStringList{u"7"_s} << QStringList{QString(2, QChar(0xFFFD))};
    QTest::newRow("non-ASCII without =")
        << "größe"_ba << QStringList{u""_s} << QStringList{u"größe"_s};
}

void TestGridRows::readAsTheLinesAre()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, weights);
    QFETCH(QStringList, phrases);
    const GridRows rows = RawFile::splitRows(bytes);
    QVERIFY(rows.cellsAreEntries());
    QCOMPARE(rows.lines(), RawFile::split(bytes));
    // What the loaded lists hold: each line's cells.
    ResultLists lists;
    lists.takeLoaded(rows);
    QCOMPARE(lists.weights().lines(), weights);
    QCOMPARE(lists.phrases().phrases(), phrases);
    // A written file is the lines read, whatever the sort did.
    QCOMPARE(encoded(lists.grid().rows()), RawFile::join(lists.grid().lines()));
}

void TestGridRows::editingTheGridLeavesTheListsAlone()
{
    ResultLists lists;
    lists.phrases().setPhrases({u"a"_s, u"b"_s});
    lists.weights().setLines({u"1=w"_s, u"2"_s});
    lists.checkAll();
    lists.exportChecked();
    QVERIFY(lists.grid().setData(lists.grid().index(0, GridTable::PhraseColumn), u"typed"_s));
    QCOMPARE(lists.grid().lines(), (QStringList{u"1=typed"_s, u"2=b"_s}));
    QCOMPARE(lists.phrases().phrases(), (QStringList{u"a"_s, u"b"_s}));
    QCOMPARE(lists.weights().lines(), (QStringList{u"1=w"_s, u"2"_s}));
    // Loaded lists too, and the sorted copy that shares the grid's text.
    lists.takeLoaded(QStringList{u"5=x"_s, u"9=y"_s});
    lists.grid().setPhrase(1, u"z"_s);
    QCOMPARE(lists.grid().lines(), (QStringList{u"9=z"_s, u"5=x"_s}));
    QCOMPARE(lists.sorted().lines(), (QStringList{u"9=y"_s, u"5=x"_s}));
    QCOMPARE(lists.phrases().phrases(), (QStringList{u"x"_s, u"y"_s}));
}

QTEST_GUILESS_MAIN(TestGridRows)
#include "tst_gridrows.moc"
