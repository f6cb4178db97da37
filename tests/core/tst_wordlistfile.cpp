/*
 * Checks the word-list file: parse splits bytes into a leave-out list and a keep-only list at a
 * "[keep]" marker line, encode and write produce the CRLF text form, and read loads it back. Each
 * _data function fills a table whose rows QFETCH hands to the test of the same name. Disk cases
 * run in a QTemporaryDir. Their failures must carry the path and the system's reason, and must
 * leave an existing file as it was. FullDevice is an open QIODevice whose writes always fail, so
 * encode's error report can be checked without a disk.
 */
#include "core/lists/WordListFile.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{

// Takes nothing: every write fails with its own reason.
class FullDevice : public QIODevice
{
public:
    // Opening here matters: a closed device would turn writes away before writeData ran, and the
    // reason set there would never appear.
    FullDevice() { open(WriteOnly | Unbuffered); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64) override
    {
        // This text is what refusedWriteGivesTheReason expects to find in encode's result.
        setErrorString(u"device full"_s);
        return -1;
    }
};

} // namespace

class TestWordListFile : public QObject
{
    Q_OBJECT
private slots:
    void parses_data();
    void parses();
    void roundTrips_data();
    void roundTrips();
    void writesTheFormat();
    void missingFileIsTwoEmptyLists();
    void readFailureNamesFileAndReason_data();
    void readFailureNamesFileAndReason();
    void writeFailureNamesFileAndKeepsTheOld_data();
    void writeFailureNamesFileAndKeepsTheOld();
    void refusedWriteGivesTheReason();
};

// Rows give raw bytes and the two lists parse must return; lines before the marker are leave-out
// entries, lines after it keep-only entries.
void TestWordListFile::parses_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("leaveOut");
    QTest::addColumn<QStringList>("keepOnly");
    QTest::newRow("both lists, CR LF")
        << QByteArray("free\r\nhow to\r\n[keep]\r\nshoes\r\n")
        << QStringList{u"free"_s, u"how to"_s} << QStringList{u"shoes"_s};
    // "b\r[keep]" shows that a lone CR ends a line, and the last line "c" counts without any line
    // end.
    QTest::newRow("LF and lone CR")
        << QByteArray("a\nb\r[keep]\nc") << QStringList{u"a"_s, u"b"_s} << QStringList{u"c"_s};
    QTest::newRow("no marker: all leave out")
        << QByteArray("free\njobs\n") << QStringList{u"free"_s, u"jobs"_s} << QStringList{};
    QTest::newRow("marker first") << QByteArray("[keep]\nred\n") << QStringList{}
                                  << QStringList{u"red"_s};
    // The leading EF BB BF is the UTF-8 byte order mark and is dropped; lines are trimmed before
    // the marker test, so "  [keep] " still switches lists, and lines blank after trimming vanish.
    QTest::newRow("blanks around, blank lines")
        << QByteArray("\xEF\xBB\xBF  free  \n\n \t\n  [keep] \n\n red shoes \n")
        << QStringList{u"free"_s} << QStringList{u"red shoes"_s};
    // A repeated marker is swallowed and does not switch back, so "c" stays a keep-only entry.
    QTest::newRow("a second marker is no entry")
        << QByteArray("a\n[keep]\nb\n[keep]\nc\n") << QStringList{u"a"_s}
        << QStringList{u"b"_s, u"c"_s};
    // C3 9F decodes to ß; the lone FF is no valid UTF-8 and becomes U+FFFD instead of failing the
    // parse.
    QTest::newRow("UTF-8 and bad bytes")
        << QByteArray("stra\xC3\x9F"
                      "e\nbad\xFF\n")
        << QStringList{u"straße"_s, u"bad\uFFFD"_s} << QStringList{};
    QTest::newRow("empty") << QByteArray() << QStringList{} << QStringList{};
}

void TestWordListFile::parses()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, leaveOut);
    QFETCH(QStringList, keepOnly);
    const WordLists lists = WordListFile::parse(bytes);
    QCOMPARE(lists.leaveOut, leaveOut);
    QCOMPARE(lists.keepOnly, keepOnly);
}

// Each row pairs lists to write with what reading them back must give; the two differ only where
// writing normalises entries.
void TestWordListFile::roundTrips_data()
{
    QTest::addColumn<WordLists>("lists");
    QTest::addColumn<WordLists>("readBack");
    const WordLists plain{{u"free"_s, u"how to"_s, u"Straße"_s, u"купить"_s, u"中文"_s},
                          {u"red shoes"_s, u"100%"_s}};
    QTest::newRow("as written") << plain << plain;
    QTest::newRow("empty") << WordLists{} << WordLists{};
    QTest::newRow("only keep") << WordLists{{}, {u"x"_s}} << WordLists{{}, {u"x"_s}};
    // Entries are trimmed on write and those blank after trimming are left out, so "  free " comes
    // back as "free" and the empty and all-blank entries are gone.
    QTest::newRow("blanks dropped, entries trimmed")
        << WordLists{{u"  free "_s, u""_s, u"   "_s}, {u"\tred\t"_s}}
        << WordLists{{u"free"_s}, {u"red"_s}};
    // Written as is, "[keep]" would read back as the marker; the expected lists show it returns as
    // "keep" in each list.
    QTest::newRow("an entry that reads as the marker keeps its word")
        << WordLists{{u"[keep]"_s}, {u"[keep]"_s}} << WordLists{{u"keep"_s}, {u"keep"_s}};
}

// write returns an optional failure, so has_value false means success; read reports its failure in
// a field of its own.
void TestWordListFile::roundTrips()
{
    QFETCH(WordLists, lists);
    QFETCH(WordLists, readBack);
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(WordListFile::fileName));
    QCOMPARE(WordListFile::write(path, lists).has_value(), false);
    const WordListFile::ReadResult read = WordListFile::read(path);
    QVERIFY(!read.failure);
    QCOMPARE(read.lists, readBack);
    // Written again, the file is the same to the byte.
    const QByteArray first = TestFiles::read(path);
    // A second write of the lists just read back must give the same bytes, so normalising is
    // stable after one pass.
    QVERIFY(!WordListFile::write(path, read.lists));
    QCOMPARE(TestFiles::read(path), first);
}

// encode writes to any open QIODevice: UTF-8 without a byte order mark, each entry and the marker
// ending in CRLF, leave-out entries before the marker.
void TestWordListFile::writesTheFormat()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(WordListFile::encode({{u"free"_s, u"ß"_s}, {u"red"_s}}, buffer).ok());
    QCOMPARE(buffer.data(), QByteArray("free\r\n\xC3\x9F\r\n[keep]\r\nred\r\n"));
}

// A missing file is no failure: read gives two empty lists.
void TestWordListFile::missingFileIsTwoEmptyLists()
{
    QTemporaryDir dir;
    const WordListFile::ReadResult read = WordListFile::read(dir.filePath(u"okw_words.cfg"_s));
    QVERIFY(!read.failure);
    QCOMPARE(read.lists, WordLists{});
}

void TestWordListFile::readFailureNamesFileAndReason_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder") << u"folder"_s;
    QTest::newRow("unreadable (as user)") << u"unreadable"_s;
}

// Either a folder at the path or a file with no read permission makes read fail; the failure must
// name the path and carry a non-empty reason, and the lists must be empty.
void TestWordListFile::readFailureNamesFileAndReason()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"okw_words.cfg"_s);
    if (kind == u"folder") {
        QVERIFY(QDir(dir.path()).mkdir(u"okw_words.cfg"_s));
    } else {
        // Root ignores file permissions, so the unreadable case would read fine and prove nothing.
        if (geteuid() == 0)
            QSKIP("root may read any file; the test script runs this as an ordinary user");
        QVERIFY(TestFiles::write(path, "free\n"));
        // WriteOwner alone clears every read bit on the file.
        QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
    }
    const WordListFile::ReadResult read = WordListFile::read(path);
    QVERIFY(read.failure);
    QCOMPARE(read.failure->path, path);
    QVERIFY2(!read.failure->reason.isEmpty(), "the system's reason");
    QCOMPARE(read.lists, WordLists{});
}

void TestWordListFile::writeFailureNamesFileAndKeepsTheOld_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no such folder") << u"missing folder"_s << u"No such file or directory"_s;
    QTest::newRow("a folder in the way") << u"folder"_s << u"Is a directory"_s;
    QTest::newRow("read-only file (as user)") << u"read-only"_s << u"Permission denied"_s;
}

// Three paths write cannot open: one in a folder that does not exist, one taken by a folder, and a
// file without write permission; the reason is compared to the system's exact text.
void TestWordListFile::writeFailureNamesFileAndKeepsTheOld()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString path = dir.filePath(u"okw_words.cfg"_s);
    if (kind == u"missing folder") {
        path = dir.filePath(u"gone/okw_words.cfg"_s);
    } else if (kind == u"folder") {
        QVERIFY(QDir(dir.path()).mkdir(u"okw_words.cfg"_s));
    } else {
        if (geteuid() == 0)
            QSKIP("root may write any file; the test script runs this as an ordinary user");
        QVERIFY(TestFiles::write(path, "old\r\n[keep]\r\n"));
        // ReadOwner alone leaves no write bit, so opening the file for writing is refused.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
    }
    // before is whatever TestFiles::read gives for the path now, so the later comparison also
    // holds where no file is there.
    const QByteArray before = TestFiles::read(path);
    // The write must fail yet leave nothing new; the listing below counts hidden files too, so a
    // dot-named leftover would show, and the one file in the read-only case is the original.
    const auto failure = WordListFile::write(path, {{u"new"_s}, {}});
    QVERIFY(failure);
    QCOMPARE(failure->path, path);
    QCOMPARE(failure->reason, reason);
    QCOMPARE(TestFiles::read(path), before);
    // Nothing half written is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(),
             kind == u"read-only" ? 1 : 0);
}

// encode returns a WriteResult that tests false on failure, and reason() gives the errorString set
// in writeData.
void TestWordListFile::refusedWriteGivesTheReason()
{
    FullDevice full;
    const WriteResult result = WordListFile::encode({{u"free"_s}, {u"red"_s}}, full);
    QVERIFY(!result);
    QCOMPARE(result.reason(), u"device full"_s);
}

QTEST_GUILESS_MAIN(TestWordListFile)
#include "tst_wordlistfile.moc"
