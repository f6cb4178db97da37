// The server's data file: keyword planner exports and phrase<TAB>count lines.
#include "KeywordFile.h"
#include "PlannerCsv.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace
{

// Builds the bytes of a UTF-16 little-endian file: the byte order mark FF FE, then each UTF-16
// code unit low byte first, so "a\t" becomes FF FE 61 00 09 00.
QByteArray utf16le(const QString& text)
{
    QByteArray bytes("\xFF\xFE");
    for (QChar c : text) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    return bytes;
}

// "phrase=count" for each keyword served, most searched first.
QStringList served(const SuggestionIndex& index)
{
    // Every phrase the rows below expect contains the letter a, so one query for "a" with a limit
    // of 1000 reaches them all, and each expected list is written in the order the index returns.
    QStringList out;
    for (const SuggestionIndex::Keyword* keyword : index.query("a", 1000).suggestions)
        out.append(QString::fromStdString(keyword->phrase) + u'=' +
                   QString::number(keyword->count));
    return out;
}

} // namespace

class TestKeywordFile : public QObject
{
    Q_OBJECT
private slots:
    void files_data();
    void files();
    void counts_data();
    void counts();
    void overLongPhrases_data();
    void overLongPhrases();
};

// Each row gives a file name, its bytes, the phrase=count pairs expected, how many rows or lines
// count as malformed, and a piece of the expected error, empty when none is expected.
void TestKeywordFile::files_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("keywords");
    QTest::addColumn<int>("malformed");
    QTest::addColumn<QString>("error");

    QTest::newRow("comma") << u"p.csv"_s
                           << "Keyword,Avg. monthly searches\nbanana,1000\napple,20\n"_ba
                           << QStringList{u"banana=1000"_s, u"apple=20"_s} << 0 << QString();
    QTest::newRow("names in any case, other columns around")
        << u"p.csv"_s << "Currency,SEARCH TERM,Competition,volume\nUSD,cat,Low,5\n"_ba
        << QStringList{u"cat=5"_s} << 0 << QString();
    // The title lines before the header are passed over, and a range cell such as "1K – 10K" gives
    // its lower end, 1000.
    QTest::newRow("tab UTF-16 with title lines")
        << u"Keyword Stats 2024-05-01 at 10_00_00.csv"_s
        << utf16le(u"Keyword Stats 2024-05-01 at 10_00_00\r\nAll locations\r\n"
                   "Keyword\tCurrency\tAvg. monthly searches\tCompetition\r\n"
                   "caf\u00E9 au lait\tEUR\t1K \u2013 10K\tHigh\r\n"
                   "pear tart\tEUR\t10 \u2013 100\tLow\r\n"_s)
        << QStringList{u"caf\u00E9 au lait=1000"_s, u"pear tart=10"_s} << 0 << QString();
    QTest::newRow("UTF-8 byte order mark")
        << u"p.csv"_s << "\xEF\xBB\xBFPhrase,Searches\r\nbanana,7\r\n"_ba
        << QStringList{u"banana=7"_s} << 0 << QString();
    // Separators, spaces and K or M suffixes fold into plain numbers: "1,000" is 1000, "1K-10K"
    // gives its lower end 1000, "1.5K" is 1500 and "2 500" is 2500.
    QTest::newRow("ranges and thousands")
        << u"p.csv"_s
        << "Keyword,Search volume\n\"a1\",\"1,000\"\na2,1K-10K\na3,\"100K \xE2\x80\x93 1M\"\n"
           "a4,1.5K\na5,2 500\na6,\"12,345,678\"\n"_ba
        << QStringList{u"a6=12345678"_s, u"a3=100000"_s, u"a5=2500"_s,
                       u"a4=1500"_s,     u"a1=1000"_s,   u"a2=1000"_s}
        << 0 << QString();
    // A doubled quote inside quotes is one quote, and the newline inside the quoted "apple\npie"
    // is read as a space rather than ending the row.
    QTest::newRow("quoting")
        << u"p.csv"_s
        << "Keyword,Count\n\"apple, red\",3\n\"say \"\"apple\"\"\",2\n\"apple\npie\",1\n"_ba
        << QStringList{u"apple, red=3"_s, u"say \"apple\"=2"_s, u"apple pie=1"_s} << 0 << QString();
    QTest::newRow("semicolon") << u"p.txt"_s << "Keyword;Volume\nbanana;\"1,000\"\n"_ba
                               << QStringList{u"banana=1000"_s} << 0 << QString();
    // Four rows are malformed: ",5" has no phrase, "many" is no number, "carrot" has no count cell
    // and "-3" is negative; the blank line is not counted.
    QTest::newRow("bad rows counted")
        << u"p.csv"_s
        << "Keyword,Volume\napple,10\n,5\nbanana,many\ncarrot\n\navocado,-3\nalmond,2\n"_ba
        << QStringList{u"apple=10"_s, u"almond=2"_s} << 4 << QString();
    QTest::newRow("header found by content, whatever the name")
        << u"data.tsv"_s << "keyword\tcount\navocado\t4\n"_ba << QStringList{u"avocado=4"_s} << 0
        << QString();
    // Unlike "SEARCH TERM" above, a lone "Term" is not taken as naming the phrase column.
    QTest::newRow("no phrase column") << u"p.csv"_s << "Term,Volume\napple,10\n"_ba << QStringList()
                                      << 0 << u"has no header row naming a phrase column"_s;
    QTest::newRow("no count column") << u"p.csv"_s << "Keyword,Competition\napple,Low\n"_ba
                                     << QStringList() << 0 << u"no header naming a count column"_s;
    QTest::newRow("header only") << u"p.csv"_s << "Keyword,Volume\n"_ba << QStringList() << 0
                                 << u"holds no row"_s;
    QTest::newRow("empty") << u"p.csv"_s << QByteArray() << QStringList() << 0 << u"is empty"_s;
    // A UTF-16 file of only line breaks and spaces counts as empty, like a file with no bytes.
    QTest::newRow("blank UTF-16") << u"p.csv"_s << utf16le(u"\r\n \r\n"_s) << QStringList() << 0
                                  << u"is empty"_s;
    // The "#" line is a comment and is not counted, while "no count" has no tab and is the one
    // malformed line.
    QTest::newRow("phrase<TAB>count lines")
        << u"keywords.tsv"_s << "# sample\napple pie\t30\nno count\nalmond\t4\n"_ba
        << QStringList{u"apple pie=30"_s, u"almond=4"_s} << 1 << QString();
    QTest::newRow("phrase<TAB>count, UTF-16") << u"keywords.tsv"_s << utf16le(u"apple\t3\r\n"_s)
                                              << QStringList{u"apple=3"_s} << 0 << QString();
    // With no header naming a phrase column, the bytes are read as phrase<TAB>count lines; neither
    // line has a tab, so both count as malformed.
    QTest::newRow("neither kind") << u"words.txt"_s << "Term,Volume\napple,10\n"_ba << QStringList()
                                  << 2 << u"holds no phrase<TAB>count line"_s;
}

void TestKeywordFile::files()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, keywords);
    QFETCH(int, malformed);
    QFETCH(QString, error);
    const KeywordFile::Contents contents =
        KeywordFile::parse(bytes.toStdString(), name.toStdString());
    // contains() with an empty expected error is true for any text, so the next check is what
    // proves that no error came when none was expected.
    QCOMPARE(QString::fromStdString(contents.error).contains(error), true);
    QCOMPARE(contents.error.empty(), error.isEmpty());
    QCOMPARE(served(contents.index), keywords);
    QCOMPARE(int(contents.malformed), malformed);
}

// A count of -1 marks a field that must be refused.
void TestKeywordFile::counts_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<qlonglong>("count");
    const qlonglong bad = -1;
    QTest::newRow("plain") << " 42 "_ba << 42LL;
    QTest::newRow("zero") << "0"_ba << 0LL;
    QTest::newRow("thousands") << "1,234,567"_ba << 1234567LL;
    QTest::newRow("no-break space") << "1\xC2\xA0"
                                       "000"_ba
                                    << 1000LL;
    QTest::newRow("K") << "10K"_ba << 10000LL;
    QTest::newRow("fraction of M") << "1.25M"_ba << 1250000LL;
    // Without a multiplier the fraction is cut off, not rounded: 12.7 reads as 12.
    QTest::newRow("plain fraction dropped") << "12.7"_ba << 12LL;
    // A range gives its lower end: "1K – 10K" reads as 1000 and "100-1K" reads as 100.
    QTest::newRow("en dash range") << "1K \xE2\x80\x93 10K"_ba << 1000LL;
    QTest::newRow("hyphen range") << "100-1K"_ba << 100LL;
    QTest::newRow("range missing its top") << "100-"_ba << bad;
    QTest::newRow("negative") << "-5"_ba << bad;
    QTest::newRow("words") << "many"_ba << bad;
    QTest::newRow("unit") << "10 kg"_ba << bad;
    QTest::newRow("empty") << ""_ba << bad;
    QTest::newRow("dash only") << "--"_ba << bad;
    // Sixteen nines, about 10^16, would still fit a long long, whose top is about 9.2 × 10^18, yet
    // the field is expected to be refused.
    QTest::newRow("too many digits") << "9999999999999999"_ba << bad;
    QTest::newRow("too many with a multiplier") << "999999999999B"_ba << bad;
}

void TestKeywordFile::counts()
{
    QFETCH(QByteArray, field);
    QFETCH(qlonglong, count);
    const std::optional<long long> read = PlannerCsv::count(field.toStdString());
    // An empty optional becomes -1 so that accepted and refused counts compare in one column.
    QCOMPARE(read ? qlonglong(*read) : -1LL, count);
}

// A phrase may hold at most 1024 bytes: most is exactly at that limit and over is one byte past
// it. tooLong counts what was skipped for length, apart from malformed lines.
void TestKeywordFile::overLongPhrases_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("keywords");
    QTest::addColumn<int>("tooLong");
    QTest::addColumn<int>("malformed");
    const QByteArray most(1024, 'a');
    const QByteArray over(1025, 'a');
    QTest::newRow("lines: 1024 bytes kept, 1025 skipped")
        << u"k.tsv"_s << most + "\t2\n" + over + "\t3\n"
        << QStringList{QString::fromLatin1(most) + u"=2"_s} << 1 << 0;
    // Spaces around the phrase are trimmed before measuring, so a 1028-byte field still leaves a
    // 1024-byte phrase, which is kept.
    QTest::newRow("lines: measured once trimmed")
        << u"k.tsv"_s << "  " + most + "  \t2\n"
        << QStringList{QString::fromLatin1(most) + u"=2"_s} << 0 << 0;
    // One "a" and 512 two-byte "é" make 513 characters but 1025 bytes, so the phrase is too long.
    QTest::newRow("lines: bytes, not characters")
        << u"k.tsv"_s << "a" + QByteArray("\xC3\xA9").repeated(512) + "\t2\n"
        << QStringList() << 1 << 0;
    // One "a" and 400 bytes of 0xFF are only 401 bytes as read, yet the line counts as too long,
    // so the phrase is measured as it will be served, not as raw bytes.
    QTest::newRow("lines: stray bytes counted as served")
        << u"k.tsv"_s << "a" + QByteArray(400, '\xFF') + "\t2\n"
        << QStringList() << 1 << 0;
    // A single line of 2 MiB (2 << 20 bytes) is skipped as too long without losing the "apple"
    // line before it.
    QTest::newRow("lines: 2 MB") << u"k.tsv"_s << "apple\t1\n" + QByteArray(2 << 20, 'a') + "\t2\n"
                                 << QStringList{u"apple=1"_s} << 1 << 0;
    // A long line with no tab counts as malformed, not as too long.
    QTest::newRow("lines: long without a count stays unreadable")
        << u"k.tsv"_s << "apple\t1\n" + over + "\n"
        << QStringList{u"apple=1"_s} << 0 << 1;
    // The 1025-byte phrase counts as too long and the row ",4", which has no phrase, counts as
    // malformed.
    QTest::newRow("planner: 1025 bytes skipped")
        << u"p.csv"_s << "Keyword,Volume\n" + over + ",5\napple,3\n,4\n"
        << QStringList{u"apple=3"_s} << 1 << 1;
    // Two 600-byte halves joined by a quoted newline make one 1201-byte phrase, so the row is
    // skipped whole and not split at the line break.
    QTest::newRow("planner: quoted over lines")
        << u"p.csv"_s
        << "Keyword,Volume\n\"" + QByteArray(600, 'a') + "\n" + QByteArray(600, 'a') +
               "\",5\napple,3\n"
        << QStringList{u"apple=3"_s} << 1 << 0;
    // A 100 KiB title line before the header neither stops the search for the header nor counts as
    // a bad row.
    QTest::newRow("planner: header after a long title line")
        << u"p.txt"_s << QByteArray(100 * 1024, 't') + "\nKeyword,Volume\napple,3\n"
        << QStringList{u"apple=3"_s} << 0 << 0;
    QTest::newRow("planner: all too long") << u"p.csv"_s << "Keyword,Volume\n" + over + ",5\n"
                                           << QStringList() << 1 << 0;
}

void TestKeywordFile::overLongPhrases()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, keywords);
    QFETCH(int, tooLong);
    QFETCH(int, malformed);
    const KeywordFile::Contents contents =
        KeywordFile::parse(bytes.toStdString(), name.toStdString());
    QCOMPARE(served(contents.index), keywords);
    QCOMPARE(int(contents.tooLong), tooLong);
    QCOMPARE(int(contents.malformed), malformed);
    // An error is expected exactly when nothing is served.
    QCOMPARE(contents.error.empty(), !keywords.isEmpty());
}

QTEST_APPLESS_MAIN(TestKeywordFile)
#include "tst_keywordfile.moc"
