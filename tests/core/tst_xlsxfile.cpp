/*
 * Checks that XlsxFile::write turns "weight=phrase" lines into a workbook. The workbook is read
 * back through WorkbookParts, whose rows tag each cell "n:" for a number and "s:" for text, with
 * an empty string for an empty cell. Cases cover which weights become numbers, text that looks
 * like a formula, the frozen and filtered header row, failed writes that must leave the folder as
 * it was, conversion by ResultFormat::convert, and comparison parts saved by ListWorkbooks.
 * initTestCase points TMPDIR at the scratch folder, so verifyNoScratchLeft can catch any temporary
 * file a write left behind; case files live in a separate folder and are never counted.
 */
#include "core/lists/ListWorkbooks.h"
#include "core/results/ResultFormat.h"
#include "core/results/XlsxFile.h"
#include "support/TestFiles.h"
#include "support/WorkbookParts.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using Rows = QList<QStringList>;
using Part = ComparisonExport::Part;

// Workbooks as spreadsheets read them: text cells, number cells, the header
// row frozen under its filter; whole or not at all.
class TestXlsxFile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cells_data();
    void cells();
    void headerFrozenUnderAFilter_data();
    void headerFrozenUnderAFilter();
    void failedWriteLeavesNothing_data();
    void failedWriteLeavesNothing();
    void convertByName();
    void comparisonParts_data();
    void comparisonParts();

private:
    // No scratch file of a workbook outlives its writing.
    void verifyNoScratchLeft()
    {
        // Hidden entries count too, so a dot-named leftover cannot slip past.
        QCOMPARE(
            QDir(scratch.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
            QStringList());
    }

    // Each case's files, apart from the scratch folder.
    QString newFolder() { return files.filePath(u"case-XXXXXX"_s); }

    // Each case asks QTemporaryDir for a new folder in here from the "case-XXXXXX" template, whose
    // X's are replaced to keep names unique.
    QTemporaryDir files;
    QTemporaryDir scratch;
};

// Runs once before every case; TMPDIR must be set before anything asks Qt for its temporary path.
void TestXlsxFile::initTestCase()
{
    QVERIFY(files.isValid() && scratch.isValid());
    qputenv("TMPDIR", QFile::encodeName(scratch.path()));
    // Compared by canonical path, the check confirms that Qt now takes its temporary folder from
    // TMPDIR.
    QCOMPARE(QDir::tempPath(), QDir(scratch.path()).canonicalPath());
}

// The weight is the text before the first "=", the phrase all after it; each expected row follows
// the header row that cells adds.
void TestXlsxFile::cells_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<Rows>("rows");
    QTest::newRow("plain") << QStringList{u"120=red car"_s, u"5=blue"_s}
                           << Rows{{u"n:120"_s, u"s:red car"_s}, {u"n:5"_s, u"s:blue"_s}};
    // "1==1+1" splits into weight 1 and phrase "=1+1", which must stay a text cell; cells also
    // checks that the sheet holds no formula element.
    QTest::newRow("formulas stay text")
        << QStringList{u"1==1+1"_s, u"2=+cmd"_s, u"3=@SUM(A1)"_s, u"4=-2"_s}
        << Rows{{u"n:1"_s, u"s:=1+1"_s},
                {u"n:2"_s, u"s:+cmd"_s},
                {u"n:3"_s, u"s:@SUM(A1)"_s},
                {u"n:4"_s, u"s:-2"_s}};
    // "1,000" and "n/a" are kept as text; "=c" and "=1+1=d" have an empty weight and give an empty
    // cell, and "loose", with no "=", is all phrase.
    QTest::newRow("weights that read as no number")
        << QStringList{u"1,000=a"_s, u"n/a=b"_s, u"=c"_s, u"loose"_s, u"=1+1=d"_s}
        << Rows{{u"s:1,000"_s, u"s:a"_s},
                {u"s:n/a"_s, u"s:b"_s},
                {QString(), u"s:c"_s},
                {QString(), u"s:loose"_s},
                {QString(), u"s:1+1=d"_s}};
    // A leading sign or blank still reads as a number: "+3" is stored as 3 and " 7" as 7.
    QTest::newRow("signed weights")
        << QStringList{u"-5=x"_s, u" 7=y"_s, u"+3=z"_s}
        << Rows{{u"n:-5"_s, u"s:x"_s}, {u"n:7"_s, u"s:y"_s}, {u"n:3"_s, u"s:z"_s}};
    // XML markup, other scripts, a tab, a CR LF, blanks around a phrase and a control character
    // must all read back unchanged.
    QTest::newRow("markup and scripts")
        << QStringList{u"3=<b>&amp; \"q\" 'a'"_s, u"4=кроссовки 東京"_s, u"5=tab\there"_s,
                       u"6=two\r\nlines"_s,       u"7= blanks "_s,       u"8=bell\u0007"_s}
        << Rows{{u"n:3"_s, u"s:<b>&amp; \"q\" 'a'"_s}, {u"n:4"_s, u"s:кроссовки 東京"_s},
                {u"n:5"_s, u"s:tab\there"_s},          {u"n:6"_s, u"s:two\r\nlines"_s},
                {u"n:7"_s, u"s: blanks "_s},           {u"n:8"_s, u"s:bell\u0007"_s}};
}

void TestXlsxFile::cells()
{
    QFETCH(QStringList, lines);
    QFETCH(Rows, rows);
    QTemporaryDir dir(newFolder());
    const QString path = dir.filePath(u"k.xlsx"_s);
    QString error;
    QVERIFY2(XlsxFile::write(path, lines, &error), qPrintable(error));
    const WorkbookParts book = WorkbookParts::open(path);
    QVERIFY(!book.sheet.isEmpty());
    // No "<f>" anywhere means no cell holds a formula that a spreadsheet would evaluate.
    QVERIFY(!book.sheet.contains("<f>"));
    Rows expected{{u"s:weight"_s, u"s:phrase"_s}};
    expected += rows;
    QCOMPARE(book.rows(), expected);
    verifyNoScratchLeft();
}

// The filter spans the header and every data row: three lines reach row 4, giving A1:B4, and no
// lines leave A1:B1.
void TestXlsxFile::headerFrozenUnderAFilter_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("filter");
    QTest::newRow("rows") << QStringList{u"2=a"_s, u"1=b"_s, u"1=c"_s}
                          << QByteArray("<autoFilter ref=\"A1:B4\"/>");
    QTest::newRow("no rows") << QStringList{} << QByteArray("<autoFilter ref=\"A1:B1\"/>");
}

void TestXlsxFile::headerFrozenUnderAFilter()
{
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, filter);
    QTemporaryDir dir(newFolder());
    const QString path = dir.filePath(u"k.xlsx"_s);
    QString error;
    QVERIFY2(XlsxFile::write(path, lines, &error), qPrintable(error));
    const WorkbookParts book = WorkbookParts::open(path);
    // ySplit 1 with top-left cell A2 freezes the first row above the scrolling pane.
    QVERIFY2(
        book.sheet.contains(
            "<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"),
        book.sheet.constData());
    QVERIFY2(book.sheet.contains(filter), book.sheet.constData());
    QCOMPARE(book.rows().value(0), (QStringList{u"s:weight"_s, u"s:phrase"_s}));
    // The header in bold: its cells carry a style of their own, the data none.
    QVERIFY(book.sheet.contains("<c r=\"A1\" s=\"1\" t=\"inlineStr\">"));
    // The sheet itself must be named Keywords in the workbook part.
    QCOMPARE(WorkbookParts::part(path, u"xl/workbook.xml"_s).contains("name=\"Keywords\""), true);
}

// Names are relative to the case folder, where "taken" is a folder the test makes; reason is text
// the error must contain.
void TestXlsxFile::failedWriteLeavesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder missing")
        << u"no/folder/k.xlsx"_s << QStringList{u"1=a"_s} << u"No such file or directory"_s;
    // Found in the middle of the rows, after the new file was begun.
    QTest::newRow("text too long for a cell")
        << u"k.xlsx"_s << QStringList{u"1=a"_s, u"2="_s + QString(40'000, u'x'), u"3=c"_s}
        << u"32767"_s;
    QTest::newRow("a folder in the way")
        << u"taken"_s << QStringList{u"1=a"_s} << u"Is a directory"_s;
}

// Each case folder starts with the "taken" folder and a k.xlsx holding "old bytes", so the
// long-text row, which fails partway into writing k.xlsx, must leave the old bytes in place.
void TestXlsxFile::failedWriteLeavesNothing()
{
    QFETCH(QString, name);
    QFETCH(QStringList, lines);
    QFETCH(QString, reason);
    QTemporaryDir dir(newFolder());
    QVERIFY(QDir(dir.path()).mkdir(u"taken"_s));
    const QString old = dir.filePath(u"k.xlsx"_s);
    QVERIFY(TestFiles::write(old, "old bytes"));
    const QStringList before = QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    const QString path = dir.filePath(name);
    QString error;
    QVERIFY(!XlsxFile::write(path, lines, &error));
    // The error shows the path in native form, so the path is matched after toNativeSeparators.
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)) && error.contains(reason),
             qPrintable(error));
    QCOMPARE(TestFiles::read(old), QByteArray("old bytes"));
    // Finding the same entries as before means no partly written file was left beside the old one.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), before);
    verifyNoScratchLeft();
}

void TestXlsxFile::convertByName()
{
    // A results file of any kind becomes a workbook by the output's name;
    // a workbook is no input.
    QTemporaryDir dir(newFolder());
    const QString csv = dir.filePath(u"in.csv"_s);
    // A byte order mark, a quoted field holding a comma and a phrase that looks like a formula
    // must come out as in a workbook written directly.
    QVERIFY(TestFiles::write(csv, "\xEF\xBB\xBFweight,phrase\r\n9,\"a, b\"\r\n8,=1+1\r\n"));
    // The upper-case suffix still selects a workbook, so the name is matched without regard to
    // case.
    const QString book = dir.filePath(u"out.XLSX"_s);
    QString error;
    QVERIFY2(ResultFormat::convert(csv, book, &error), qPrintable(error));
    QCOMPARE(
        WorkbookParts::open(book).rows(),
        (Rows{{u"s:weight"_s, u"s:phrase"_s}, {u"n:9"_s, u"s:a, b"_s}, {u"n:8"_s, u"s:=1+1"_s}}));
    // Converting back from the workbook is refused, the error names it, and no output file is
    // made.
    QVERIFY(!ResultFormat::convert(book, dir.filePath(u"back.csv"_s), &error));
    QVERIFY2(error.contains(u"out.XLSX"_s), qPrintable(error));
    QVERIFY(!QFile::exists(dir.filePath(u"back.csv"_s)));
}

void TestXlsxFile::comparisonParts_data()
{
    // The rows of the CSV export, numbers where the weights read as one.
    QTest::addColumn<Part>("part");
    QTest::addColumn<QList<int>>("order");
    QTest::addColumn<Rows>("rows");
    // In compareLists below, the phrases only in the new list are "new, shiny" at index 0 and
    // "newer" at index 1; order {1, 0, 7} puts "newer" first, and 7, past the end, adds no row.
    QTest::newRow("new, sorted by the user") << Part::Added << QList<int>{1, 0, 7}
                                             << Rows{{u"s:weight"_s, u"s:phrase"_s},
                                                     {u"n:3"_s, u"s:newer"_s},
                                                     {u"n:5"_s, u"s:new, shiny"_s}};
    // "=old" is only in the old list and stays text.
    QTest::newRow("gone") << Part::Gone << QList<int>{}
                          << Rows{{u"s:weight"_s, u"s:phrase"_s}, {u"n:9"_s, u"s:=old"_s}};
    // "same" went from 10 to 12, a difference of 2; the old weight "x" of say "hi" is no number,
    // so its row has no difference cell.
    QTest::newRow("changed") << Part::Changed << QList<int>{}
                             << Rows{{u"s:phrase"_s, u"s:old weight"_s, u"s:new weight"_s,
                                      u"s:difference"_s},
                                     {u"s:same"_s, u"n:10"_s, u"n:12"_s, u"n:2"_s},
                                     {u"s:say \"hi\""_s, u"s:x"_s, u"n:4"_s}};
}

void TestXlsxFile::comparisonParts()
{
    QFETCH(Part, part);
    QFETCH(QList<int>, order);
    QFETCH(Rows, rows);
    // The first list is the new one and the second the old, as the expected rows show.
    const ListComparison comparison =
        compareLists({u"12=same"_s, u"5=new, shiny"_s, u"4=say \"hi\""_s, u"3=newer"_s},
                     {u"10=same"_s, u"9==old"_s, u"x=say \"hi\""_s});
    QTemporaryDir dir(newFolder());
    const QString path = dir.filePath(u"part.xlsx"_s);
    const WriteResult written = ListWorkbooks::saveComparison(path, comparison, part, order);
    QVERIFY2(written.ok(), qPrintable(written.reason()));
    QCOMPARE(WorkbookParts::open(path).rows(), rows);
    // isWorkbookName goes by the file name: .xlsx counts and .csv does not.
    QVERIFY(ListWorkbooks::isWorkbookName(path));
    QVERIFY(!ListWorkbooks::isWorkbookName(dir.filePath(u"part.csv"_s)));
}

QTEST_APPLESS_MAIN(TestXlsxFile)
#include "tst_xlsxfile.moc"
