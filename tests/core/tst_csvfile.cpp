/*
 * Tests CsvFile's writing and reading of weight=phrase lines, and PlannerCount's reading of search
 * counts. Each line is split at its first '=' into a weight cell and a phrase cell under a
 * weight,phrase header. The encode tests check the exact bytes, chunked or whole; the round trips
 * write to a temporary file and read it back; parse feeds raw bytes shaped like spreadsheet and
 * planner exports. Further tests cover rows refused after unclosed quotes, files without a usable
 * header, and failed writes that must leave an existing file as it was.
 */
#include "core/results/CsvFile.h"
#include "core/results/PlannerCount.h"
#include "support/TestFiles.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace Qt::StringLiterals;
using CsvFile::Dialect;

// These declarations let Dialect and std::optional<qint32> serve as data-driven test columns.
Q_DECLARE_METATYPE(Dialect)
Q_DECLARE_METATYPE(std::optional<qint32>)

namespace
{
// UTF-16 little-endian with a leading byte order mark, the form in which the planner rows in
// parse_data arrive.
QByteArray utf16LeWithMark(const QString& text)
{
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

// The phrases the round trips carry: what a quoting rule or an encoding could break.
const QStringList awkward{
    u"120=red car"_s,
    u"5=a, b, and c"_s,
    u"7=the \"best\" shoes"_s,
    u"9=\"quoted\""_s,
    u"3=two\r\nlines"_s,
    u"4=lone\nline feed"_s,
    u"8=кроссовки купить"_s,
    u"11=東京 ホテル 予約"_s,
    u"2=x=y"_s,
    u"= leading and trailing blanks "_s,
    u"1,5=weight with a comma"_s,
    u"-5="_s,
    u"12=\uFEFFmark first"_s,
    u"n/a=semi;colon\tand tab"_s,
    u"=-cmd|' /C calc'!A0"_s,
    u"@w=''=x"_s,
    u"-7=+minus weight"_s,
};
} // namespace

class TestCsvFile : public QObject
{
    Q_OBJECT
private slots:
    void encode_data();
    void encode();
    void encodedInPieces();
    void roundTrip_data();
    void roundTrip();
    void excelFriendlyMark_data();
    void excelFriendlyMark();
    void parse_data();
    void parse();
    void unclosedQuotes_data();
    void unclosedQuotes();
    void manyUnclosedQuotesStayLinear();
    void refused_data();
    void refused();
    void plannerCount_data();
    void plannerCount();
    void fileErrors();
    void failedWriteKeepsTheOldFile();
};

void TestCsvFile::encode_data()
{
    QTest::addColumn<Dialect>("dialect");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("bytes");
    // With no lines the header row is still written, ending in CRLF like every row.
    QTest::newRow("csv empty") << Dialect::Csv << QStringList{} << QByteArray("weight,phrase\r\n");
    QTest::newRow("csv plain") << Dialect::Csv << QStringList{u"5=red car"_s, u"=x"_s}
                               << QByteArray("weight,phrase\r\n5,red car\r\n,x\r\n");
    // A phrase holding a comma, a quote, CR or LF is wrapped in quotes with inner quotes doubled;
    // a lone LF inside a quoted cell stays an LF, while each row still ends in CRLF.
    QTest::newRow("csv quoting") << Dialect::Csv
                                 << QStringList{u"5=a,b"_s, u"6=say \"hi\""_s, u"7=one\r\ntwo"_s,
                                                u"8=lf\n"_s}
                                 << QByteArray(
                                        "weight,phrase\r\n5,\"a,b\"\r\n6,\"say \"\"hi\"\"\"\r\n"
                                        "7,\"one\r\ntwo\"\r\n8,\"lf\n\"\r\n");
    // The weight cell follows the same quoting rule: "1,5" holds a comma.
    QTest::newRow("csv weight quoted too")
        << Dialect::Csv << QStringList{u"1,5=x"_s} << QByteArray("weight,phrase\r\n\"1,5\",x\r\n");
    // A line without '=' gives an empty weight and the whole line as the phrase; an empty line
    // gives a row of a single comma.
    QTest::newRow("csv line without =") << Dialect::Csv << QStringList{u"loose"_s, u""_s}
                                        << QByteArray("weight,phrase\r\n,loose\r\n,\r\n");
    QTest::newRow("csv UTF-8") << Dialect::Csv << QStringList{u"3=größe 日本"_s}
                               << QByteArray("weight,phrase\r\n3,gr\xc3\xb6\xc3\x9f"
                                             "e \xe6\x97\xa5\xe6\x9c\xac\r\n");
    // TSV never quotes, so commas and quotes pass through unchanged.
    QTest::newRow("tsv plain") << Dialect::Tsv << QStringList{u"5=a,\"b\""_s}
                               << QByteArray("weight\tphrase\r\n5\ta,\"b\"\r\n");
    // Phrases starting with '=' or '-' get a leading apostrophe, while the weight -5, a plain
    // number, stays; the weight @x is guarded; ''=y gains a third apostrophe because its
    // apostrophes lead to a trigger; a,@b is only quoted for its comma, since @ is not first.
    QTest::newRow("csv formulas guarded")
        << Dialect::Csv << QStringList{u"5==1+1"_s, u"-5=-x"_s, u"@x=a,@b"_s, u"5=''=y"_s}
        << QByteArray("weight,phrase\r\n5,'=1+1\r\n-5,'-x\r\n'@x,\"a,@b\"\r\n5,'''=y\r\n");
    // In TSV the weight +5 stays as a number; the leading tab of the last phrase becomes a blank
    // first, so " =tab first" no longer begins with '=' and is not guarded.
    QTest::newRow("tsv formulas guarded")
        << Dialect::Tsv << QStringList{u"5==1+1"_s, u"+5=@x"_s, u"6=\t=tab first"_s}
        << QByteArray("weight\tphrase\r\n5\t'=1+1\r\n+5\t'@x\r\n6\t =tab first\r\n");
    // TSV turns each tab, CR and LF into one blank, so a CRLF becomes two blanks; in "x\ty=z" the
    // tab lies in the weight, which becomes "x y".
    QTest::newRow("tsv blanks") << Dialect::Tsv << QStringList{u"5=a\tb\r\nc\nd"_s, u"x\ty=z"_s}
                                << QByteArray("weight\tphrase\r\n5\ta b  c d\r\nx y\tz\r\n");
}

void TestCsvFile::encode()
{
    QFETCH(Dialect, dialect);
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, bytes);
    QCOMPARE(CsvFile::join(dialect, lines), bytes);
}

void TestCsvFile::encodedInPieces()
{
    // A writer that sends small chunks gets the same bytes as one whole join.
    QStringList lines;
    // 500 lines cycling through awkward, each suffixed with its index so that no two rows are
    // alike.
    for (int i = 0; i < 500; ++i)
        lines.append(awkward.at(i % awkward.size()) + QString::number(i));
    for (const Dialect dialect : {Dialect::Csv, Dialect::Tsv}) {
        QByteArray all;
        QByteArray chunk;
        // The header goes only into the first chunk, just as join writes it once.
        CsvFile::appendHeader(dialect, chunk);
        qsizetype next = 0;
        int chunks = 0;
        do {
            // appendRows returns the index of the first line not yet written; the check below
            // requires each chunk to reach 100 bytes unless the lines ran out.
            next = CsvFile::appendRows(dialect, lines, next, 100, chunk);
            QVERIFY(chunk.size() >= 100 || next == lines.size());
            all += chunk;
            // Emptying the chunk each pass makes the size check measure this pass alone.
            chunk.truncate(0);
            ++chunks;
        } while (next < lines.size());
        // More than ten chunks shows the 100-byte budget really split the output rather than
        // writing everything in one pass.
        QVERIFY(chunks > 10);
        QCOMPARE(all, CsvFile::join(dialect, lines));
    }
}

void TestCsvFile::roundTrip_data()
{
    QTest::addColumn<Dialect>("dialect");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("back");
    QTest::newRow("csv nothing") << Dialect::Csv << QStringList{} << QStringList{};
    QTest::newRow("csv awkward") << Dialect::Csv << awkward << awkward;
    // Reading joins weight and phrase with '=', so a line written without one comes back with an
    // empty weight in front: "loose" reads back as "=loose".
    QTest::newRow("csv lines without =")
        << Dialect::Csv << QStringList{u"loose"_s, u""_s} << QStringList{u"=loose"_s, u"="_s};
    QStringList flat = awkward;
    // CRLF is replaced before LF so it turns into two blanks, matching the TSV writer; a lone CR
    // in awkward would stay.
    for (QString& line : flat)
        line.replace(u"\r\n"_s, u"  "_s).replace(u'\n', u' ').replace(u'\t', u' ');
    QTest::newRow("tsv awkward") << Dialect::Tsv << awkward << flat;
}

void TestCsvFile::roundTrip()
{
    QFETCH(Dialect, dialect);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, back);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"k.csv"_s);
    QString error;
    QVERIFY2(CsvFile::write(path, dialect, lines, &error), qPrintable(error));
    // Without a mark the file holds exactly what join produces, nothing more.
    QCOMPARE(TestFiles::read(path), CsvFile::join(dialect, lines));
    const auto read = CsvFile::read(path, dialect, &error);
    QVERIFY2(read, qPrintable(error));
    QCOMPARE(*read, back);
}

void TestCsvFile::excelFriendlyMark_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("nothing") << QStringList{};
    QTest::newRow("awkward") << awkward;
}

void TestCsvFile::excelFriendlyMark()
{
    // The mark goes ahead of the very same bytes, and reading skips it.
    QFETCH(QStringList, lines);
    const QByteArray plain = CsvFile::join(Dialect::Csv, lines);
    // join writes no mark by default, and Bom::Without gives the same bytes.
    QVERIFY(!plain.startsWith("\xEF\xBB\xBF"));
    QCOMPARE(CsvFile::join(Dialect::Csv, lines, CsvFile::Bom::Without), plain);
    QCOMPARE(CsvFile::join(Dialect::Csv, lines, CsvFile::Bom::With), "\xEF\xBB\xBF" + plain);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"k.csv"_s);
    QString error;
    QVERIFY2(CsvFile::write(path, Dialect::Csv, lines, &error, CsvFile::Bom::With),
             qPrintable(error));
    QCOMPARE(TestFiles::read(path), "\xEF\xBB\xBF" + plain);
    // Reading skips the mark, so the lines come back unchanged.
    const auto read = CsvFile::read(path, Dialect::Csv, &error);
    QVERIFY2(read, qPrintable(error));
    QCOMPARE(*read, lines);
}

void TestCsvFile::parse_data()
{
    QTest::addColumn<Dialect>("dialect");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    // The header row is found by its column names; other columns are ignored. Counts pass through
    // PlannerCount: "1,000" gives 1000, the range "1K – 10K" its lower end 1000, "12,100,000"
    // gives 12100000; "unknown" is kept as written, and an empty cell gives an empty weight.
    QTest::newRow("planner csv with mark, range and thousands")
        << Dialect::Csv
        << QByteArray("\xEF\xBB\xBFKeyword,Currency,Avg. monthly searches,Competition\r\n"
                      "running shoes,USD,\"1,000\",High\r\n"
                      "trail shoes,USD,1K \xE2\x80\x93 10K,Low\r\n"
                      "shoe laces,USD,\"12,100,000\",\r\n"
                      "odd shoes,USD,unknown,\r\n"
                      "no count,USD,,\r\n")
        << QStringList{u"1000=running shoes"_s, u"1000=trail shoes"_s, u"12100000=shoe laces"_s,
                       u"unknown=odd shoes"_s, u"=no count"_s};
    // The two title lines are passed over and the header is found on the third line; the rows are
    // tab-separated although the dialect is Csv, and are decoded from UTF-16 through its mark. The
    // quotes inside a tab-separated cell are kept as text.
    QTest::newRow("planner title lines, tab-separated, UTF-16 LE")
        << Dialect::Csv
        << utf16LeWithMark(u"Keyword Stats 2024-03-01 at 10_00_00\r\n"
                           "March 1, 2023 - February 29, 2024\r\n"
                           "Keyword\tCurrency\tAvg. monthly searches\tThree month change\r\n"
                           "кроссовки\tUSD\t10K – 100K\t0%\r\n"
                           "東京 ホテル\tUSD\t100 – 1K\t\r\n"
                           "big, \"quoted\"\tUSD\t1M – 10M\t\r\n"_s)
        << QStringList{u"10000=кроссовки"_s, u"100=東京 ホテル"_s, u"1000000=big, \"quoted\""_s};
    // Semicolon-separated, with header names matched in any case; the VOLUME column gives the
    // count ("12 345" to 12345) and the Weight column's 7 is not used. Lines end with a bare LF.
    QTest::newRow("semicolon, any case, count by name")
        << Dialect::Csv << QByteArray("VOLUME;Search Term;Weight\n12 345;blue car;7\n")
        << QStringList{u"12345=blue car"_s};
    // Without a count column every weight is empty; the blank line yields no row.
    QTest::newRow("no count column") << Dialect::Csv << QByteArray("phrase\r\nred\r\n\r\nblue\r\n")
                                     << QStringList{u"=red"_s, u"=blue"_s};
    // Weights that are not counts stay exactly as written, leading blank included; 2147483648 is
    // past the qint32 range and stays as text as well.
    QTest::newRow("weights kept as written")
        << Dialect::Csv << QByteArray("weight,phrase\r\n +5,a\r\n-3,b\r\n2147483648,c\r\n")
        << QStringList{u" +5=a"_s, u"-3=b"_s, u"2147483648=c"_s};
    // The part of the cell before its '=' is read as a count where it is one ("1K" to 1000, "12 "
    // to 12), and the rest of the cell stays, so the line carries a second '='.
    QTest::newRow("count cell holding =")
        << Dialect::Csv << QByteArray("weight,phrase\r\n1K=x,p\r\n12 =y,q\r\n")
        << QStringList{u"1000=x=p"_s, u"12=y=q"_s};
    // A one-cell row gets an empty phrase; a quote inside a cell is kept as text; the row with an
    // unclosed quote is dropped, and reading resumes on the next line, so "end" becomes a weight
    // with no phrase.
    QTest::newRow("short rows, stray quote, unclosed quote")
        << Dialect::Csv << QByteArray("weight,phrase\r\n5\r\n6,say \"hi\r\n7,\"open,\r\nend")
        << QStringList{u"5="_s, u"6=say \"hi"_s, u"end="_s};
    // A quoted cell over lines keeps its CRLF; the quoted weight "3" loses its quotes; a lone CR
    // ends a row; four quotes make a cell of one quote.
    QTest::newRow("plain rows around a quoted one over lines")
        << Dialect::Csv
        << QByteArray("weight,phrase\r\n1,\"a\r\nb\"\r\n2,c\r\n\"3\",d\rx,\"\"\"\"\n")
        << QStringList{u"1=a\r\nb"_s, u"2=c"_s, u"3=d"_s, u"x=\""_s};
    // The explicit length 30 keeps the embedded NUL and the bytes after it, which a plain C string
    // would cut off.
    QTest::newRow("NUL reads as U+FFFD")
        << Dialect::Csv << QByteArray("weight,phrase\r\n1,a\r\n2,b\0c\r\n3,d\r\n", 30)
        << QStringList{u"1=a"_s, u"2=b\uFFFDc"_s, u"3=d"_s};
    QTest::newRow("NUL in UTF-16 reads as U+FFFD")
        << Dialect::Csv << utf16LeWithMark(u"phrase\r\nb\0c\r\nd\r\n"_s)
        << QStringList{u"=b\uFFFDc"_s, u"=d"_s};
    // The apostrophe is removed only where a trigger or further apostrophes leading to one follow
    // it: "'+1" gives "+1" and "''@y" gives "'@y", while "'5" and "'z" keep theirs.
    QTest::newRow("guarded cells lose their apostrophe")
        << Dialect::Csv << QByteArray("weight,phrase\r\n'+1,'=x\r\n'-,''@y\r\n'5,'z\r\n")
        << QStringList{u"+1==x"_s, u"-='@y"_s, u"'5='z"_s};
    // TSV reads quotes as text, so an unclosed quote never runs into the next line.
    QTest::newRow("tsv no quoting")
        << Dialect::Tsv << QByteArray("weight\tphrase\r\n5\t\"a\"\r\n6\tb,c\n7\t\"x\r\n")
        << QStringList{u"5=\"a\""_s, u"6=b,c"_s, u"7=\"x"_s};
    // "Search term" and "Searches" are recognised as the phrase and count columns; "1K-10K" gives
    // its lower end, 1000.
    QTest::newRow("tsv planner")
        << Dialect::Tsv
        << QByteArray("\xEF\xBB\xBFSearch term\tSearches\nred car\t1,000\nblue car\t1K-10K\n")
        << QStringList{u"1000=red car"_s, u"1000=blue car"_s};
}

void TestCsvFile::parse()
{
    QFETCH(Dialect, dialect);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QString problem;
    const auto read = CsvFile::parse(dialect, bytes, &problem);
    QVERIFY2(read, qPrintable(problem));
    QCOMPARE(*read, lines);
}

void TestCsvFile::unclosedQuotes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    // refusedLines holds the line numbers, counting from 1, on which each refused row starts.
    QTest::addColumn<QList<qsizetype>>("refusedLines");
    QTest::newRow("closed over lines: nothing refused")
        << QByteArray("weight,phrase\r\n1,\"a\r\nb\"\r\n2,c\r\n")
        << QStringList{u"1=a\r\nb"_s, u"2=c"_s} << QList<qsizetype>{};
    QTest::newRow("one row, the rest read")
        << QByteArray("title\r\nweight,phrase\r\n1,a\r\n2,\"b\r\n3,c\r\n\r\n4,d\r\n")
        << QStringList{u"1=a"_s, u"3=c"_s, u"4=d"_s} << QList<qsizetype>{4};
    QTest::newRow("two rows, lone CR and LF")
        << QByteArray("weight,phrase\n\"1,a\r2,b\n3,\"c\n4,\"\"\"\"\n")
        << QStringList{u"2=b"_s, u"4=\""_s} << QList<qsizetype>{2, 4};
    QTest::newRow("last row without a line break") << QByteArray("weight,phrase\r\n1,a\r\n2,\"b")
                                                   << QStringList{u"1=a"_s} << QList<qsizetype>{3};
}

void TestCsvFile::unclosedQuotes()
{
    // Before, every row after an unclosed quote went into one cell, unsaid.
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QFETCH(QList<qsizetype>, refusedLines);
    QString problem;
    CsvFile::Refused refused;
    const auto read = CsvFile::parse(Dialect::Csv, bytes, &problem, &refused);
    QVERIFY2(read, qPrintable(problem));
    QCOMPARE(*read, lines);
    QCOMPARE(refused.lines, refusedLines);
    // rows counts the refused rows, which in these small cases equals the number of listed lines.
    QCOMPARE(refused.rows, refusedLines.size());

    QTemporaryDir dir;
    const QString path = dir.filePath(u"in.csv"_s);
    QVERIFY(TestFiles::write(path, bytes));
    QString error;
    // The warning starts out non-empty to show that read clears it when nothing was refused.
    QString warning = u"stale"_s;
    QCOMPARE(CsvFile::read(path, Dialect::Csv, &error, &warning), std::optional(lines));
    if (refusedLines.isEmpty()) {
        QVERIFY(warning.isEmpty());
        return;
    }
    // The warning names the file, the number of refused rows and the line of the last one.
    QVERIFY2(warning.contains(path), qPrintable(warning));
    QVERIFY2(warning.contains(u"Refused %1 row"_s.arg(refusedLines.size())), qPrintable(warning));
    QVERIFY2(warning.contains(QString::number(refusedLines.constLast())), qPrintable(warning));
}

void TestCsvFile::manyUnclosedQuotesStayLinear()
{
    // Each row read again after each unclosed quote would take hours here;
    // past a budget the rest is refused at once, and said so.
    QByteArray bytes("weight,phrase\r\n1,a\r\n");
    for (int i = 0; i < 200000; ++i)
        bytes += "2,\"b\r\n";
    QString problem;
    CsvFile::Refused refused;
    const auto read = CsvFile::parse(Dialect::Csv, bytes, &problem, &refused);
    QVERIFY2(read, qPrintable(problem));
    QCOMPARE(*read, QStringList{u"1=a"_s});
    // rows counts every refused row, even though lines stops listing them early.
    QCOMPARE(refused.rows, 200000);
    QVERIFY(refused.lines.size() < 1000);
    QCOMPARE(refused.lines.first(), 3);
    const QString warning = CsvFile::refusedRows(u"in.csv"_s, refused);
    QVERIFY2(warning.contains(u"Refused 200000 rows"_s), qPrintable(warning));
    // Past the budget the warning summarises the rest as every row from a given line rather than
    // listing them.
    QVERIFY2(warning.contains(u"Every row from line"_s), qPrintable(warning));
}

void TestCsvFile::refused_data()
{
    QTest::addColumn<Dialect>("dialect");
    QTest::addColumn<QByteArray>("bytes");
    // Each of these makes read fail with an error that names the file and mentions the phrase
    // column.
    QTest::newRow("empty file") << Dialect::Csv << QByteArray();
    QTest::newRow("rows without a header") << Dialect::Csv << QByteArray("5,red car\r\n6,blue\r\n");
    // Neither "Keywords" nor "term" is taken as the phrase column's name.
    QTest::newRow("header without a phrase column")
        << Dialect::Csv << QByteArray("Keywords,Volume\r\nred,5\r\n");
    QTest::newRow("tsv header without a phrase column")
        << Dialect::Tsv << QByteArray("weight\tterm\r\n5\tred\r\n");
    QByteArray late;
    for (int i = 0; i < 20; ++i)
        late += "title line\r\n";
    // Twenty title lines put the header beyond where the search for it stops.
    QTest::newRow("header too far down") << Dialect::Csv << late + "Keyword\r\nred\r\n";
}

void TestCsvFile::refused()
{
    QFETCH(Dialect, dialect);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"planner export.csv"_s);
    QVERIFY(TestFiles::write(path, bytes));
    QString error;
    QVERIFY(!CsvFile::read(path, dialect, &error));
    QVERIFY2(error.contains(path), qPrintable(error));
    QVERIFY2(error.contains(u"phrase column"_s), qPrintable(error));
}

void TestCsvFile::plannerCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<qint32>>("count");
    // An empty optional is the expected result for text that is not a count.
    const std::optional<qint32> none;
    QTest::newRow("plain") << u"720"_s << std::optional<qint32>(720);
    // Blanks around the number, no-break spaces among them, are ignored.
    QTest::newRow("blanks around") << u" 720\u00a0"_s << std::optional<qint32>(720);
    QTest::newRow("commas") << u"1,000"_s << std::optional<qint32>(1000);
    // Dots, narrow no-break spaces and apostrophes group thousands just as commas do.
    QTest::newRow("dots") << u"12.100.000"_s << std::optional<qint32>(12100000);
    QTest::newRow("narrow no-break space") << u"1\u202f000"_s << std::optional<qint32>(1000);
    QTest::newRow("apostrophe") << u"1'000"_s << std::optional<qint32>(1000);
    QTest::newRow("K") << u"1K"_s << std::optional<qint32>(1000);
    QTest::newRow("fraction") << u"2.5k"_s << std::optional<qint32>(2500);
    // A range gives its lower end, and each end may carry a K or M suffix.
    QTest::newRow("range en dash") << u"1K – 10K"_s << std::optional<qint32>(1000);
    QTest::newRow("range hyphen") << u"100-1K"_s << std::optional<qint32>(100);
    QTest::newRow("range M") << u"1M – 10M"_s << std::optional<qint32>(1000000);
    // qint32's largest value still reads; one more, or 3B after scaling, gives none.
    QTest::newRow("largest") << u"2,147,483,647"_s << std::optional<qint32>(2147483647);
    QTest::newRow("too large") << u"2,147,483,648"_s << none;
    QTest::newRow("too large scaled") << u"3B"_s << none;
    // Groups after the first must have exactly three digits and use one separator throughout, and
    // the first group may have no more than three.
    QTest::newRow("bad grouping") << u"1,00"_s << none;
    QTest::newRow("mixed separators") << u"1,000.000"_s << none;
    QTest::newRow("long first group") << u"1000,000"_s << none;
    QTest::newRow("negative") << u"-5"_s << none;
    // A range counts only when both ends read: "lots" spoils the whole range.
    QTest::newRow("range to words") << u"1K – lots"_s << none;
    QTest::newRow("words") << u"unknown"_s << none;
    QTest::newRow("empty") << u""_s << none;
    QTest::newRow("suffix alone") << u"K"_s << none;
}

void TestCsvFile::plannerCount()
{
    QFETCH(QString, text);
    QFETCH(std::optional<qint32>, count);
    QCOMPARE(PlannerCount::read(text), count);
}

void TestCsvFile::fileErrors()
{
    QTemporaryDir dir;
    QString error;
    const QString missing = dir.filePath(u"missing.csv"_s);
    QVERIFY(!CsvFile::read(missing, Dialect::Csv, &error));
    // The error carries both the path and the system's reason.
    QVERIFY2(error.contains(missing) && error.contains(u"No such file"_s), qPrintable(error));
    const QString unwritable = dir.filePath(u"no/folder/k.csv"_s);
    QVERIFY(!CsvFile::write(unwritable, Dialect::Csv, {u"1=a"_s}, &error));
    QVERIFY2(error.contains(unwritable), qPrintable(error));
    // A failed write into a missing folder leaves no file behind.
    QVERIFY(!QFile::exists(unwritable));
}

void TestCsvFile::failedWriteKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"k.tsv"_s);
    QString error;
    QVERIFY(CsvFile::write(path, Dialect::Tsv, {u"1=old"_s}, &error));
    // Only the folder loses write permission, while the file stays writable, so the expected
    // failure shows that the writer needs a new entry in the folder rather than writing over the
    // file.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    const bool written = CsvFile::write(path, Dialect::Tsv, {u"2=new"_s}, &error);
    // Permissions come back before any check, so QTemporaryDir can still remove the folder even
    // when a check fails.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (geteuid() == 0 && written)
        QSKIP("root may write into any folder; the test script runs this as an ordinary user");
    QVERIFY(!written);
    QVERIFY2(error.contains(path), qPrintable(error));
    // The earlier contents survive byte for byte.
    QCOMPARE(TestFiles::read(path), QByteArray("weight\tphrase\r\n1\told\r\n"));
}

QTEST_APPLESS_MAIN(TestCsvFile)
#include "tst_csvfile.moc"
