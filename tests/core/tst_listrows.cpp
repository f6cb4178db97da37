// The list tools read the grid's rows where they hold them: word counts,
// groups, the comparison and their exports must give exactly what the same
// rows give as lines of text, whatever way the rows were made.
#include "core/lists/ComparisonExport.h"
#include "core/lists/GroupExport.h"
#include "core/lists/ListComparison.h"
#include "core/lists/PhraseGroups.h"
#include "core/lists/PhraseGroupsModel.h"
#include "core/lists/WordCounts.h"
#include "core/results/GridRows.h"
#include "core/results/RawFile.h"
#include "support/ListText.h"
#include "support/ModelText.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

// A text UTF-8 cannot hold: the rows keep it aside.
QString lone(const QString& after)
{
    // 0xD800 is a high surrogate with no low one after it, put in front of the given text.
    return QString(QChar(0xD800)) + after;
}

QByteArray groupsCsv(const GridRows& rows, const PhraseGrouping& grouping)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    (void)GroupExport::encode(rows, grouping, buffer);
    return buffer.data();
}

QByteArray comparisonCsv(const ListComparison& comparison, ComparisonExport::Part part)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    (void)ComparisonExport::encode(comparison, part, {}, buffer);
    return buffer.data();
}

} // namespace

class TestListRows : public QObject
{
    Q_OBJECT
private slots:
    void rowsGiveWhatTheirLinesGive_data();
    void rowsGiveWhatTheirLinesGive();
    void weightHoldingEquals();
};

void TestListRows::rowsGiveWhatTheirLinesGive_data()
{
    // Rows read from a raw file as Load Results reads it, then rows typed by
    // the user (weight TAB phrase, through the cells), lines appended, the
    // first row's phrase edited, and the whole turned round as a sort leaves it.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("appended");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QStringList>("earlier");

    QTest::newRow("lines without =")
        << QByteArray("red shoes\r\n7=blue hat\r\nRED SHOES\r\n") << QStringList{u"2\tcap"_s}
        << QStringList{u"green cap"_s, u"3=red shoe"_s} << QString()
        << QStringList{u"red shoes"_s, u"5=blue hat"_s, u"cap green"_s};
    // Typed cells holding = join into lines such as 5=x=red shoes, where the first = splits weight
    // 5 from the phrase x=red shoes.
    QTest::newRow("= inside the weight cell")
        << QByteArray("9=red shoes\r\n1=x\r\n")
        << QStringList{u"5=x\tred shoes"_s, u"=\tred"_s, u"4==\tsay"_s, u"a=b=c\td"_s}
        << QStringList{u"6==red"_s} << QString()
        << QStringList{u"5=x=red shoes"_s, u"7=red shoes"_s, u"=red"_s, u"2==say"_s};
    // Empty weights, empty phrases, a null appended line and a phrase of spaces only.
    QTest::newRow("empty phrases")
        << QByteArray("5=\r\n=\r\n\r\n3=a\r\n") << QStringList{u"2\t"_s, u"\t"_s}
        << QStringList{u"="_s, QString(), u"8=  "_s} << QString()
        << QStringList{u"5="_s, u"7="_s, u"1=a"_s};
    QTest::newRow("non-ASCII")
        << u"7=Straße café\r\n3=STRASSE cafe\r\n2=Ünïcödé wörds\r\n1=привет мир\r\n"_s.toUtf8()
        << QStringList{u"4\tstraße"_s, u"6\tКафе привет"_s}
        << QStringList{u"8=日本語 テキスト"_s, u"5=ﬁne ǅemal"_s} << u"Ärger über Öl"_s
        << QStringList{u"7=straße CAFÉ"_s, u"1=ПРИВЕТ мир"_s, u"9=привет мир"_s,
                       u"3=straße cafe"_s};
    QTest::newRow("mixed case repeats")
        << QByteArray("9=Red Shoes\r\n4=red shoes\r\n4=RED shoes\r\n1=shoes red\r\n")
        << QStringList{u"9\tred SHOES"_s, u"0\tShoes Red"_s} << QStringList{u"x=Red Shoes"_s}
        << u"shoes RED"_s << QStringList{u"10=red shoes"_s, u"n/a=RED SHOES"_s, u"2=shoe red"_s};
    // The lone surrogate sits in a weight cell, a phrase cell, an appended line and the edit, so
    // text kept aside is read from each place the rows hold it.
    QTest::newRow("typed text kept aside")
        << QByteArray("5=tea\r\n6=green tea\r\n")
        << QStringList{u"3\t"_s + lone(u"tea"_s), lone(u"1\tgreen tea"_s),
                       u"2\tgreen "_s + lone(u" tea"_s)}
        << QStringList{lone(u"=tea"_s), u"4="_s + lone(QString())} << lone(u"green"_s)
        << QStringList{u"3="_s + lone(u"tea"_s), u"5=TEA"_s};
    // No rows at all: every tool must agree on empty input too.
    QTest::newRow("nothing") << QByteArray() << QStringList() << QStringList() << QString()
                             << QStringList();
}

void TestListRows::rowsGiveWhatTheirLinesGive()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, appended);
    QFETCH(QString, edit);
    QFETCH(QStringList, earlier);

    // Rows are built from the file, then typed cells split at their first tab into weight and
    // phrase, then appended lines, then the edit of row 0.
    GridRows rows = RawFile::splitRows(file);
    for (const QString& cells : typed) {
        const qsizetype tab = cells.indexOf(u'\t');
        rows.appendCells(cells.left(tab), cells.mid(tab + 1));
    }
    for (const QString& line : appended)
        rows.append(line);
    if (!edit.isNull())
        rows.setPhrase(0, edit);
    // Indexes from size-1 down to 0 make picked reverse the rows; for three rows the list is {2,
    // 1, 0}.
    QList<quint32> reversed(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        reversed[i] = quint32(rows.size() - 1 - i);
    rows = rows.picked(reversed);
    // lines() turns the rows back into text and fromLines rebuilds rows from it, giving the
    // plain-text side that every later check compares against.
    const QStringList lines = rows.lines();
    const GridRows asLines = GridRows::fromLines(lines);

    QCOMPARE(ListText::counts(WordCounts::count(rows)), ListText::counts(WordCounts::count(lines)));

    const auto byRows = PhraseGroups::group(rows, u"english"_s);
    const auto byLines = PhraseGroups::group(lines, u"english"_s);
    QVERIFY(byRows && byLines);
    QCOMPARE(ListText::groups(rows, *byRows), ListText::groups(asLines, *byLines));
    // Member indexes must match as well as the text, since both groupings index the same row
    // positions.
    QCOMPARE(byRows->members, byLines->members);
    QCOMPARE(groupsCsv(rows, *byRows), groupsCsv(asLines, *byLines));
    // The tree shows the rows' cells, checked by Qt's tester as it changes.
    PhraseGroupsModel fromRows, fromLines;
    // Only fromRows is under the tester, so its setGrouping is the change being checked.
    QAbstractItemModelTester tester(&fromRows,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    fromRows.setGrouping(rows, *byRows);
    fromLines.setGrouping(asLines, *byLines);
    QCOMPARE(ModelText::rows(fromRows), ModelText::rows(fromLines));
    // Beyond the top rows, each group's children are compared column by column.
    for (int g = 0; g < fromRows.rowCount(); ++g) {
        for (int column = 0; column < fromRows.columnCount(); ++column)
            QCOMPARE(ModelText::column(fromRows, column, fromRows.index(g, 0)),
                     ModelText::column(fromLines, column, fromLines.index(g, 0)));
    }

    // Compare With reads a raw file's rows; either list may be the grid.
    const GridRows earlierRows = RawFile::splitRows(RawFile::join(earlier));
    const QStringList earlierLines = earlierRows.lines();
    const ListComparison forward[] = {compareLists(rows, earlierRows),
                                      compareLists(lines, earlierLines)};
    const ListComparison backward[] = {compareLists(earlierRows, rows),
                                       compareLists(earlierLines, lines)};
    // Each array holds the rows result, then the lines result. Both directions run so the grid's
    // rows are checked as the current list and as the earlier one.
    for (const auto* pair : {forward, backward}) {
        QCOMPARE(ListText::comparison(pair[0]), ListText::comparison(pair[1]));
        for (const auto part : {ComparisonExport::Part::Added, ComparisonExport::Part::Gone,
                                ComparisonExport::Part::Changed})
            QCOMPARE(comparisonCsv(pair[0], part), comparisonCsv(pair[1], part));
    }
}

void TestListRows::weightHoldingEquals()
{
    // Typed cells "5=x" and "red shoes" make the line "5=x=red shoes": its
    // weight cell is "5", its phrase cell "x=red shoes".
    GridRows rows = GridRows::fromLines({u"9=red shoes"_s});
    rows.appendCells(u"5=x"_s, u"red shoes"_s);
    // The cells = and red form ==red, split at its first = into an empty weight and the phrase
    // =red. So red counts in 3 phrases with weight 9+5+0 = 14.
    rows.appendCells(u"="_s, u"red"_s);
    QCOMPARE(ListText::counts(WordCounts::count(rows)),
             (QStringList{u"red|3|14"_s, u"shoes|2|14"_s, u"x|1|5"_s}));
    const ListComparison comparison =
        compareLists(rows, GridRows::fromLines({u"7=x=red shoes"_s, u"=red"_s, u"9=red shoes"_s}));
    QCOMPARE(ListText::comparison(comparison),
             (QStringList{u"new 2 ==red"_s, u"gone 1 =red"_s,
                          u"changed 1 0 x=red shoes: 7 -> 5 (-2)"_s}));
    const auto grouped = PhraseGroups::group(rows, u"english"_s);
    QVERIFY(grouped);
    // In the CSV the phrase =red is written with a leading apostrophe and its empty weight as an
    // empty field; x=red shoes forms a group apart from red shoes.
    QCOMPARE(groupsCsv(rows, *grouped), QByteArray("group,weight,phrase\r\n"
                                                   "red shoes,9,red shoes\r\n"
                                                   "x=red shoes,5,x=red shoes\r\n"
                                                   "'=red,,'=red\r\n"));
}

QTEST_GUILESS_MAIN(TestListRows)
#include "tst_listrows.moc"
