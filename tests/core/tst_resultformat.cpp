/*
 * Tests ResultFormat: picking a format from a file's suffix, converting result files between the
 * raw weight=phrase form, CSV, TSV and workbook, and refusing conversions it cannot make.
 * convertsAround chains raw to CSV to TSV and back to raw and expects the first bytes again.
 * lineBreaksInRawOutput checks how line breaks inside a CSV field are flattened when writing raw.
 * refused expects failure, an error naming the file at fault, and no output file left behind.
 */
#include "core/results/ResultFormat.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using ResultFormat::Format;

// Registers the optional format so it can be a column in the test data.
Q_DECLARE_METATYPE(std::optional<Format>)

class TestResultFormat : public QObject
{
    Q_OBJECT
private slots:
    void fromPath_data();
    void fromPath();
    void convertsAround();
    void lineBreaksInRawOutput();
    void refused_data();
    void refused();
};

void TestResultFormat::fromPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<std::optional<Format>>("format");
    // Suffixes match in any letter case, and .okr and .txt are both raw.
    QTest::newRow("okr") << u"/a/k.okr"_s << std::optional(Format::Raw);
    QTest::newRow("txt") << u"k.TXT"_s << std::optional(Format::Raw);
    // Only the file's own suffix counts, not a dot in a folder name.
    QTest::newRow("csv") << u"dir.x/k.Csv"_s << std::optional(Format::Csv);
    QTest::newRow("tsv") << u"k.tsv"_s << std::optional(Format::Tsv);
    QTest::newRow("xlsx") << u"k.xlsx"_s << std::optional(Format::Xlsx);
    QTest::newRow("other") << u"k.ods"_s << std::optional<Format>();
    // A name with no dot has no suffix, even when the name is a format's.
    QTest::newRow("none") << u"csv"_s << std::optional<Format>();
}

void TestResultFormat::fromPath()
{
    QFETCH(QString, path);
    QFETCH(std::optional<Format>, format);
    QCOMPARE(ResultFormat::fromPath(path), format);
}

void TestResultFormat::convertsAround()
{
    // raw -> csv -> tsv -> raw gives the raw file back, byte for byte.
    QTemporaryDir dir;
    const QString raw = dir.filePath(u"in.okr"_s);
    // Each line splits at the first '=' into weight and phrase; the line "=" has both empty, and
    // the comma and quotes test quoting.
    const QByteArray bytes("120=red car\r\n7=a, \"b\"\r\n=\r\n3=\xd0\xba\xd0\xbe\r\n");
    QVERIFY(TestFiles::write(raw, bytes));
    QString error;
    const QString csv = dir.filePath(u"k.csv"_s);
    const QString tsv = dir.filePath(u"k.tsv"_s);
    const QString back = dir.filePath(u"back.txt"_s);
    QVERIFY2(ResultFormat::convert(raw, csv, &error), qPrintable(error));
    // CSV adds a weight,phrase header and quotes a field that holds a comma or quote, doubling
    // each quote inside it.
    QCOMPARE(TestFiles::read(csv),
             QByteArray("weight,phrase\r\n120,red car\r\n7,\"a, \"\"b\"\"\"\r\n"
                        ",\r\n3,\xd0\xba\xd0\xbe\r\n"));
    QVERIFY2(ResultFormat::convert(csv, tsv, &error), qPrintable(error));
    // TSV writes the same field with no quotes, and the header stays.
    QCOMPARE(TestFiles::read(tsv), QByteArray("weight\tphrase\r\n120\tred car\r\n7\ta, \"b\"\r\n"
                                              "\t\r\n3\t\xd0\xba\xd0\xbe\r\n"));
    QVERIFY2(ResultFormat::convert(tsv, back, &error), qPrintable(error));
    QCOMPARE(TestFiles::read(back), bytes);
}

void TestResultFormat::lineBreaksInRawOutput()
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(u"in.csv"_s);
    // Quoted fields hold a CRLF in one line and a bare LF in the other.
    QVERIFY(TestFiles::write(csv, "weight,phrase\r\n5,\"two\r\nlines\"\r\n6,\"lf\nonly\"\r\n"));
    const QString raw = dir.filePath(u"out.okr"_s);
    QString error;
    QVERIFY2(ResultFormat::convert(csv, raw, &error), qPrintable(error));
    // Each CR or LF becomes one space, so CRLF gives two spaces, since a raw line cannot hold a
    // break.
    QCOMPARE(TestFiles::read(raw), QByteArray("5=two  lines\r\n6=lf only\r\n"));
}

void TestResultFormat::refused_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("named");
    QTest::newRow("workbook input") << u"in.xlsx"_s << u"out.csv"_s << u"in.xlsx"_s;
    QTest::newRow("input of unknown kind") << u"in.ods"_s << u"out.csv"_s << u"in.ods"_s;
    QTest::newRow("output of unknown kind") << u"in.okr"_s << u"out.json"_s << u"out.json"_s;
    QTest::newRow("missing input") << u"missing.csv"_s << u"out.okr"_s << u"missing.csv"_s;
    QTest::newRow("missing raw input") << u"missing.okr"_s << u"out.csv"_s << u"missing.okr"_s;
    QTest::newRow("unwritable output") << u"in.okr"_s << u"no/dir/out.tsv"_s << u"out.tsv"_s;
    QTest::newRow("unwritable raw output") << u"in.okr"_s << u"no/dir/out.txt"_s << u"out.txt"_s;
    QTest::newRow("unwritable workbook") << u"in.okr"_s << u"no/dir/out.xlsx"_s << u"out.xlsx"_s;
}

void TestResultFormat::refused()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QFETCH(QString, named);
    QTemporaryDir dir;
    // The workbook input holds readable raw text and exists, so its refusal does not come from a
    // missing file.
    QVERIFY(TestFiles::write(dir.filePath(u"in.okr"_s), "1=a\r\n"));
    QVERIFY(TestFiles::write(dir.filePath(u"in.xlsx"_s), "1=a\r\n"));
    QString error;
    // Paths under no/dir fail because that folder is never made.
    QVERIFY(!ResultFormat::convert(dir.filePath(in), dir.filePath(out), &error));
    QVERIFY2(error.contains(named), qPrintable(error));
    // A refused conversion leaves no output file, not even an empty one.
    QVERIFY(!QFile::exists(dir.filePath(out)));
}

QTEST_APPLESS_MAIN(TestResultFormat)
#include "tst_resultformat.moc"
