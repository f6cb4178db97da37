// Every table the program writes for other programs: written whole or not at
// all through the checked writer, and safe to open in a spreadsheet.
#include "core/lists/ComparisonExport.h"
#include "core/lists/GroupExport.h"
#include "core/lists/ListComparison.h"
#include "core/results/CsvFile.h"
#include "core/results/ResultFormat.h"
#include "core/results/ResultOutput.h"
#include "support/SmallDisk.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <numeric>

using namespace Qt::StringLiterals;

// Lets Dialect serve as a data-driven test column.
Q_DECLARE_METATYPE(CsvFile::Dialect)

namespace
{

// Writes `lines` to the path; false with the reason (and the path, where the
// writer names it) in `error`.
using Writer = std::function<bool(const QString& path, const QStringList& lines, QString* error)>;

// Puts every line in a single group, with members 0 to n-1 in order, so the group export writes
// each line once.
PhraseGrouping oneGroup(const QStringList& lines)
{
    PhraseGrouping grouping;
    grouping.members.resize(lines.size());
    std::iota(grouping.members.begin(), grouping.members.end(), 0);
    grouping.groups.append(PhraseGroup{0, 0, 0, int(lines.size())});
    return grouping;
}

// Adapts a WriteResult to the Writer form; error is written only on failure.
bool fromResult(const WriteResult& result, QString* error)
{
    if (!result)
        *error = result.reason();
    return result.ok();
}

// Static, so the indices stored as row data in fullDiskKeepsTheOldFile_data still pick the same
// writer in the test; encoded() matches on the same name strings.
const QList<std::pair<const char*, Writer>>& writers()
{
    static const QList<std::pair<const char*, Writer>> all{
        {"grid CSV",
         [](const QString& path, const QStringList& lines, QString* error) {
             return CsvFile::write(path, CsvFile::Dialect::Csv, lines, error);
         }},
        {"grid TSV",
         [](const QString& path, const QStringList& lines, QString* error) {
             return CsvFile::write(path, CsvFile::Dialect::Tsv, lines, error);
         }},
        {"command-line output csv",
         [](const QString& path, const QStringList& lines, QString* error) {
             return ResultOutput::write(path, ResultOutput::Format::Csv, lines, error);
         }},
        {"command-line output json",
         [](const QString& path, const QStringList& lines, QString* error) {
             return ResultOutput::write(path, ResultOutput::Format::Json, lines, error);
         }},
        {"converted by name",
         [](const QString& path, const QStringList& lines, QString* error) {
             return ResultFormat::write(path, lines, error);
         }},
        {"groups",
         [](const QString& path, const QStringList& lines, QString* error) {
             return fromResult(GroupExport::save(path, GridRows::fromLines(lines), oneGroup(lines)),
                               error);
         }},
        {"comparison",
         [](const QString& path, const QStringList& lines, QString* error) {
             // Compared against an empty list, every line counts as added, so the Added part holds
             // all of them.
             return fromResult(ComparisonExport::save(path, compareLists(lines, {}),
                                                      ComparisonExport::Part::Added),
                               error);
         }},
    };
    return all;
}

// What each CSV export makes of lines, in memory.
QByteArray encoded(const char* writer, const QStringList& lines)
{
    // An in-memory device, so the encoders' bytes are checked without any file.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const QByteArrayView name(writer);
    // Only the group and comparison exports have encoders of their own; the other names fall
    // through to CsvFile::join, which "grid CSV" stands for.
    if (name == "groups")
        (void)GroupExport::encode(GridRows::fromLines(lines), oneGroup(lines), buffer);
    else if (name == "comparison")
        (void)ComparisonExport::encode(compareLists(lines, {}), ComparisonExport::Part::Added, {},
                                       buffer);
    else
        return CsvFile::join(CsvFile::Dialect::Csv, lines);
    return buffer.data();
}

} // namespace

class TestExports : public QObject
{
    Q_OBJECT
private slots:
    void fullDiskKeepsTheOldFile_data();
    void fullDiskKeepsTheOldFile();
    void formulaCellsAreText_data();
    void formulaCellsAreText();
    void guardedCellsReadBack_data();
    void guardedCellsReadBack();
};

void TestExports::fullDiskKeepsTheOldFile_data()
{
    QTest::addColumn<int>("writer");
    // One row per writer, its data the writer's index in writers().
    for (int i = 0; i < writers().size(); ++i)
        QTest::newRow(writers().at(i).first) << i;
}

void TestExports::fullDiskKeepsTheOldFile()
{
    // About 5 MB onto 2 MiB, over a file that must come out of it as it was.
    QFETCH(int, writer);
    const Writer& write = writers().at(writer).second;
    QTemporaryDir mountPoint;
    // Mounts a 2 MiB filesystem at the temporary folder; the test is skipped with SmallDisk's
    // reason when that cannot be done.
    SmallDisk disk(mountPoint.path(), "2m");
    if (!disk.mounted())
        QSKIP(disk.whyNot().constData());
    const QString target = QDir(mountPoint.path()).filePath(u"keywords.csv"_s);
    const QByteArray before("weight,phrase\r\n1,old\r\n");
    QVERIFY(TestFiles::write(target, before));

    QString error;
    QVERIFY(!write(target, manyLines(150000), &error));
    // The failure must come from the disk running out of room, with the system's wording for
    // ENOSPC in the error.
    QVERIFY2(error.contains(qt_error_string(ENOSPC)), qPrintable(error));
    QCOMPARE(TestFiles::read(target), before);
    // Listing hidden files too shows that no temporary file was left beside the target.
    QCOMPARE(QDir(mountPoint.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"keywords.csv"_s});

    // The room the failed save took is free again.
    QVERIFY2(write(target, {u"3=small"_s}, &error), qPrintable(error));
    QVERIFY(TestFiles::read(target).contains("small"));
}

void TestExports::formulaCellsAreText_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QByteArray>("row");
    // The same rows are checked against the three CSV encoders.
    for (const char* writer : {"grid CSV", "groups", "comparison"}) {
        const auto row = [&](const char* name, const QString& line, const QByteArray& bytes) {
            // The group export leads with the group's name: here the phrase again.
            const QByteArray phrase = bytes.mid(bytes.indexOf(',') + 1);
            QTest::addRow("%s: %s", writer, name)
                << QString::fromLatin1(writer) << line
                << (QByteArrayView(writer) == "groups" ? phrase + ',' + bytes : bytes);
        };
        // Quotes and commas make this cell both guarded and quoted; the apostrophe sits inside the
        // quotes.
        row("hyperlink", u"5==HYPERLINK(\"http://x.test\",\"a\")"_s,
            "5,\"'=HYPERLINK(\"\"http://x.test\"\",\"\"a\"\")\"");
        row("command", u"5==cmd|' /C calc'!A0"_s, "5,'=cmd|' /C calc'!A0");
        row("plus", u"5=+1+1"_s, "5,'+1+1");
        row("minus", u"5=-2+3"_s, "5,'-2+3");
        row("at", u"5=@SUM(A1)"_s, "5,'@SUM(A1)");
        // In CSV a leading tab is guarded, where TSV would have turned it into a blank.
        row("tab", u"5=\tx"_s, "5,'\tx");
        // A leading CR is guarded, and the cell is quoted because it holds a line-break character.
        row("carriage return", u"5=\rx"_s, "5,\"'\rx\"");
        row("apostrophes before a trigger", u"5=''=x"_s, "5,'''=x");
        row("apostrophe alone", u"5='x"_s, "5,'x");
        row("inside, not first", u"5=a=b+c"_s, "5,a=b+c");
        // A weight that is a plain signed number stays a number; one that is not, like the last,
        // gets the apostrophe.
        row("negative weight stays a number", u"-5=red"_s, "-5,red");
        row("signed weight stays a number", u"+7=red"_s, "+7,red");
        row("weight that is a formula", u"-1+cmd|x=red"_s, "'-1+cmd|x,red");
    }
}

void TestExports::formulaCellsAreText()
{
    QFETCH(QString, writer);
    QFETCH(QString, line);
    QFETCH(QByteArray, row);
    const QByteArray bytes = encoded(writer.toLatin1().constData(), {line});
    // Everything up to and including the header's CRLF is dropped, leaving the single data row
    // with its own CRLF.
    const QByteArray data = bytes.mid(bytes.indexOf("\r\n") + 2);
    QCOMPARE(data, row + "\r\n");
}

void TestExports::guardedCellsReadBack_data()
{
    QTest::addColumn<CsvFile::Dialect>("dialect");
    QTest::newRow("csv") << CsvFile::Dialect::Csv;
    QTest::newRow("tsv") << CsvFile::Dialect::Tsv;
}

void TestExports::guardedCellsReadBack()
{
    // Our own import takes the apostrophe off again: a round trip is exact.
    QFETCH(CsvFile::Dialect, dialect);
    // Phrases and weights that start with triggers or apostrophes; those already led by
    // apostrophes test that reading strips exactly the one apostrophe the writer added.
    const QStringList lines{u"5==HYPERLINK(\"http://x.test\")"_s,
                            u"5=+1"_s,
                            u"5=-x"_s,
                            u"5=@x"_s,
                            u"5='=x"_s,
                            u"5=''+x"_s,
                            u"5='plain"_s,
                            u"5=''"_s,
                            u"-5=negative"_s,
                            u"@w=weight as text"_s,
                            u"'-w=apostrophe weight"_s};
    QTemporaryDir dir;
    const QString path = dir.filePath(u"k.csv"_s);
    QString error;
    QVERIFY2(CsvFile::write(path, dialect, lines, &error), qPrintable(error));
    const auto back = CsvFile::read(path, dialect, &error);
    QVERIFY2(back, qPrintable(error));
    QCOMPARE(*back, lines);
}

QTEST_APPLESS_MAIN(TestExports)
#include "tst_exports.moc"
