/*
 * Tests GridTable, a two-column item model over "weight=phrase" lines, and PhraseFindModel, which
 * shows the rows whose phrase holds a text. cell(column, row) counts the caption row as row 0, so
 * the first line is row 1 there and in deleteRow and setPhrase, while model indexes start at the
 * first line. An empty table still shows one blank row, which can be typed into.
 * QAbstractItemModelTester and QSignalSpy check that each change emits consistent model signals.
 */
#include "core/results/GridTable.h"
#include "core/results/PhraseFindModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

class TestGridTable : public QObject
{
    Q_OBJECT
private slots:
    void cells_data();
    void cells();
    void emptyTable();
    void appendAndDelete();
    void deleteOutsideDataRowsIsIgnored();
    void assignCopiesLines();
    void editing_data();
    void editing();
    void modelStaysConsistent();
    void onlyPhrasesAreEditable();
    void findFollowsTheGrid();
};

namespace
{
// The phrase cells the find model shows, top to bottom.
QStringList shownPhrases(const PhraseFindModel& find)
{
    QStringList phrases;
    for (int r = 0; r < find.rowCount(); ++r)
        phrases.append(find.index(r, GridTable::PhraseColumn).data().toString());
    return phrases;
}
} // namespace

void TestGridTable::cells_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("phrase");
    // Only the first = splits; a line with none is all phrase with an empty weight, and line()
    // returns the text as stored, so "just words" gains no =.
    QTest::newRow("plain") << "120=red car"
                           << "120"
                           << "red car";
    QTest::newRow("second = stays in phrase") << "5=a=b"
                                              << "5"
                                              << "a=b";
    QTest::newRow("no =") << "just words"
                          << ""
                          << "just words";
    QTest::newRow("leading =") << "=phrase"
                               << ""
                               << "phrase";
    QTest::newRow("only =") << "="
                            << ""
                            << "";
    QTest::newRow("empty line") << ""
                                << ""
                                << "";
    QTest::newRow("trailing =") << "7="
                                << "7"
                                << "";
    QTest::newRow("non-ASCII") << QString::fromUtf8("3=größe ñ 日本") << "3"
                               << QString::fromUtf8("größe ñ 日本");
}

void TestGridTable::cells()
{
    QFETCH(QString, line);
    QFETCH(QString, weight);
    QFETCH(QString, phrase);
    GridTable table(QStringLiteral("Weight"), QStringLiteral("Keyword (phrase)"));
    table.appendLine(line);
    // Cell row 1 is the first line, below the captions; in the model the same line is index row 0.
    QCOMPARE(table.cell(0, 1), weight);
    QCOMPARE(table.cell(1, 1), phrase);
    QCOMPARE(table.line(0), line);
    QCOMPARE(table.data(table.index(0, 0)).toString(), weight);
    QCOMPARE(table.data(table.index(0, 1)).toString(), phrase);
}

void TestGridTable::emptyTable()
{
    GridTable table(QStringLiteral("Sorted"), QStringLiteral("Phrase"));
    QCOMPARE(table.lineCount(), 0);
    // Captions plus the blank row make 2 rows with the title, and no lines.
    QCOMPARE(table.rowCountWithTitle(), 2);
    QCOMPARE(table.cell(0, 0), QStringLiteral("Sorted"));
    QCOMPARE(table.cell(1, 0), QStringLiteral("Phrase"));
    QCOMPARE(table.cell(0, 1), QString());
    QCOMPARE(table.cell(1, 1), QString());
    // The view shows the one blank row under the captions.
    QCOMPARE(table.rowCount(), 1);
    QCOMPARE(table.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Phrase"));
}

void TestGridTable::appendAndDelete()
{
    GridTable table(QStringLiteral("Weight"), QStringLiteral("Keyword (phrase)"));
    // An empty weight and phrase still make a line, written as =.
    table.appendRow(QStringLiteral(""), QStringLiteral(""));
    QCOMPARE(table.lines(), QStringList{QStringLiteral("=")});
    table.appendRow(QStringLiteral("10"), QStringLiteral("a"));
    table.appendRow(QStringLiteral("10"), QStringLiteral("a"));
    QCOMPARE(table.rowCountWithTitle(), 4);
    QCOMPARE(table.lines(),
             (QStringList{QStringLiteral("="), QStringLiteral("10=a"), QStringLiteral("10=a")}));
    // Row 1 is the first line, so the = line goes; deleting rows 2 then 1 empties the table back
    // to captions and blank row.
    table.deleteRow(1);
    QCOMPARE(table.lines(), (QStringList{QStringLiteral("10=a"), QStringLiteral("10=a")}));
    QCOMPARE(table.cell(1, 1), QStringLiteral("a"));
    table.deleteRow(2);
    table.deleteRow(1);
    QCOMPARE(table.lineCount(), 0);
    QCOMPARE(table.rowCountWithTitle(), 2);
    table.appendRow(QStringLiteral("1"), QStringLiteral("x"));
    table.clear();
    QCOMPARE(table.rowCountWithTitle(), 2);
}

void TestGridTable::deleteOutsideDataRowsIsIgnored()
{
    GridTable table(QStringLiteral("Weight"), QStringLiteral("Keyword (phrase)"));
    // Row 1 of an empty table is the blank row, row 0 holds the captions, 2 is past the one line
    // and -5 is out of range, so none of these deletes anything.
    table.deleteRow(1);
    table.appendRow(QStringLiteral("1"), QStringLiteral("x"));
    table.deleteRow(0);
    table.deleteRow(2);
    table.deleteRow(-5);
    QCOMPARE(table.lines(), QStringList{QStringLiteral("1=x")});
}

void TestGridTable::assignCopiesLines()
{
    GridTable grid(QStringLiteral("Weight"), QStringLiteral("Keyword (phrase)"));
    GridTable sorted(QStringLiteral("Sorted"), QStringLiteral("Phrase"));
    sorted.setLines({QStringLiteral("9=b"), QStringLiteral("1=a")});
    grid.appendRow(QStringLiteral("5"), QStringLiteral("old"));
    // The old line is replaced, and editing the copy leaves the source table's lines as they were.
    grid.assignLines(sorted);
    QCOMPARE(grid.lines(), (QStringList{QStringLiteral("9=b"), QStringLiteral("1=a")}));
    grid.setPhrase(1, QStringLiteral("changed"));
    QCOMPARE(sorted.lines(), (QStringList{QStringLiteral("9=b"), QStringLiteral("1=a")}));
    // Captions are the table's own, not copied.
    QCOMPARE(grid.cell(0, 0), QStringLiteral("Weight"));
}

void TestGridTable::editing_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("modelRow");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("after");
    // Typing into the blank row of an empty grid makes a line with an empty weight; a line without
    // = likewise gains one before the typed phrase, and an emptied phrase leaves 5=.
    QTest::newRow("blank row of empty grid")
        << QStringList{} << 0 << QStringLiteral("new") << QStringList{QStringLiteral("=new")};
    QTest::newRow("keeps weight") << QStringList{QStringLiteral("5=a"), QStringLiteral("7=b")} << 1
                                  << QStringLiteral("bee")
                                  << QStringList{QStringLiteral("5=a"), QStringLiteral("7=bee")};
    QTest::newRow("phrase with =") << QStringList{QStringLiteral("5=a")} << 0
                                   << QStringLiteral("x=y") << QStringList{QStringLiteral("5=x=y")};
    QTest::newRow("line without =")
        << QStringList{QStringLiteral("loose")} << 0 << QStringLiteral("tied")
        << QStringList{QStringLiteral("=tied")};
    QTest::newRow("emptied") << QStringList{QStringLiteral("5=a")} << 0 << QStringLiteral("")
                             << QStringList{QStringLiteral("5=")};
}

void TestGridTable::editing()
{
    QFETCH(QStringList, before);
    QFETCH(int, modelRow);
    QFETCH(QString, typed);
    QFETCH(QStringList, after);
    GridTable table(QStringLiteral("Weight"), QStringLiteral("Keyword (phrase)"));
    table.setLines(before);
    QSignalSpy changed(&table, &QAbstractItemModel::dataChanged);
    // Exactly one dataChanged per accepted edit.
    QVERIFY(table.setData(table.index(modelRow, 1), typed));
    QCOMPARE(table.lines(), after);
    QCOMPARE(changed.count(), 1);
    // The weight column refuses edits, returning false and leaving the lines as they were.
    QVERIFY(!table.setData(table.index(modelRow, 0), QStringLiteral("99")));
    QCOMPARE(table.lines(), after);
}

void TestGridTable::modelStaysConsistent()
{
    GridTable table(QStringLiteral("Weight"), QStringLiteral("Keyword (phrase)"));
    // Fails the test on any inconsistent signal in the changes below, which include deleting both
    // lines and then typing into the blank row.
    QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest);
    table.appendRow(QStringLiteral("1"), QStringLiteral("a"));
    table.appendRow(QStringLiteral("2"), QStringLiteral("b"));
    table.setData(table.index(1, 1), QStringLiteral("c"));
    table.deleteRow(1);
    table.deleteRow(1);
    table.setData(table.index(0, 1), QStringLiteral("typed"));
    table.setLines({QStringLiteral("3=x"), QStringLiteral("4=y"), QStringLiteral("5=z")});
    table.deleteRow(2);
    table.clear();
    QCOMPARE(table.rowCount(), 1);
}

void TestGridTable::onlyPhrasesAreEditable()
{
    GridTable table(QStringLiteral("Weight"), QStringLiteral("Keyword (phrase)"));
    table.appendRow(QStringLiteral("1"), QStringLiteral("a"));
    // Weight cells can be neither selected nor edited.
    QVERIFY(!(table.flags(table.index(0, 0)) & Qt::ItemIsSelectable));
    QVERIFY(!(table.flags(table.index(0, 0)) & Qt::ItemIsEditable));
    QVERIFY(table.flags(table.index(0, 1)) & Qt::ItemIsEditable);
}

QTEST_APPLESS_MAIN(TestGridTable)
#include "tst_gridtable.moc"

void TestGridTable::findFollowsTheGrid()
{
    // The find model over a grid that changes under it, with and without a
    // text: every change keeps it consistent and shows the rows it should.
    GridTable table(QStringLiteral("Weight"), QStringLiteral("Keyword (phrase)"));
    PhraseFindModel find(table);
    QAbstractItemModelTester tester(&find, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(find.rowCount(), 1); // the blank row of an empty grid
    table.setLines({QStringLiteral("5=red car"), QStringLiteral("4=blue"),
                    QStringLiteral("3=Red cars"), QStringLiteral("2=tea")});
    QCOMPARE(shownPhrases(find), (QStringList{QStringLiteral("red car"), QStringLiteral("blue"),
                                              QStringLiteral("Red cars"), QStringLiteral("tea")}));

    // Red cars, at model row 2; the persistent index follows it through the filter.
    QPersistentModelIndex kept = find.index(2, GridTable::PhraseColumn);
    // The match ignores case, so Red cars shows with red car while blue and tea are hidden.
    find.setText(QStringLiteral("red"));
    QCOMPARE(shownPhrases(find),
             (QStringList{QStringLiteral("red car"), QStringLiteral("Red cars")}));
    QCOMPARE(find.matchCount(), 2);
    // A row still shown keeps its place for the view's selection.
    QCOMPARE(kept.row(), 1);
    QCOMPARE(find.mapToSource(kept).row(), 2);

    // Appended lines are filtered as they arrive: redder shows, green does not.
    table.appendLine(QStringLiteral("1=redder"));
    table.appendLine(QStringLiteral("1=green"));
    QCOMPARE(shownPhrases(find), (QStringList{QStringLiteral("red car"), QStringLiteral("Red cars"),
                                              QStringLiteral("redder")}));
    table.deleteRow(2); // blue: not shown
    table.deleteRow(1); // red car
    QCOMPARE(shownPhrases(find),
             (QStringList{QStringLiteral("Red cars"), QStringLiteral("redder")}));
    // Left are Red cars, tea, redder and green; shown row 1 is redder, at grid row 2.
    QCOMPARE(find.mapToSource(find.index(1, 0)).row(), 2);
    // An edited phrase keeps its row until the text or the grid changes.
    QVERIFY(find.setData(find.index(0, GridTable::PhraseColumn), QStringLiteral("plain")));
    QCOMPARE(shownPhrases(find), (QStringList{QStringLiteral("plain"), QStringLiteral("redder")}));
    // The edit keeps weight 3 and writes the phrase into the grid's line.
    QCOMPARE(table.line(0), QStringLiteral("3=plain"));

    // With a text that nothing matches, no row shows, not even the blank one, yet the header still
    // gives the caption.
    find.setText(QStringLiteral("nothing holds this"));
    QCOMPARE(find.rowCount(), 0);
    QCOMPARE(find.headerData(GridTable::PhraseColumn, Qt::Horizontal).toString(),
             QStringLiteral("Keyword (phrase)"));
    find.setText(QStringLiteral("red"));
    // Replacing the lines applies the text still set to the new ones.
    table.setLines({QStringLiteral("9=red"), QStringLiteral("8=no")});
    QCOMPARE(shownPhrases(find), QStringList{QStringLiteral("red")});
    find.setText(QString());
    QCOMPARE(shownPhrases(find), (QStringList{QStringLiteral("red"), QStringLiteral("no")}));
    // Deleting row 1, red, leaves no and more.
    table.appendLine(QStringLiteral("7=more"));
    table.deleteRow(1);
    QCOMPARE(shownPhrases(find), (QStringList{QStringLiteral("no"), QStringLiteral("more")}));
    // Cleared with no text set, the blank row shows again and nothing counts as a match.
    table.clear();
    QCOMPARE(find.rowCount(), 1);
    QCOMPARE(find.matchCount(), 0);
}
