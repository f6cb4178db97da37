/*
 * Tests the help reader in three layers: link and sitemap addresses normalized by HelpPath,
 * sitemaps parsed by HelpContents into a bounded topic tree, and whole archives opened and read by
 * HelpArchive. The failure tests load the help file the build produces, patch bytes of its
 * directory, compression control data or reset table through damaged(), and write each copy to a
 * temporary file. open() must then refuse that file with a reason that names it. The last test
 * cuts the file at many lengths. Each cut must either be refused or give only pages identical to
 * those of the whole file.
 */
#include "core/help/HelpArchive.h"
#include "core/help/HelpContents.h"
#include "core/help/HelpPath.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace Qt::StringLiterals;

// Lets HelpTopic, and so QList<HelpTopic>, be a QTest data column, as contents_data() needs.
Q_DECLARE_METATYPE(HelpTopic)

// The help file the build compiles from help/.
static const QString builtHelp = QStringLiteral(PELIKARD_HELP_CHM);

namespace
{
// The real help file with its directory or compression changed the way a
// damaged or crafted file could be.
enum class Damage {
    None,
    IndexLeadsToItself,
    ListingLeadsToItself,
    HugeChunks,
    NoWindow,
    WindowNotPowerOfTwo,
    NoResetInterval,
    NoWindowsPerReset,
    ControlDataInOtherSection,
    ResetTableCompressed,
    ContentCompressed,
    // damaged() truncates its padding only for entries declared before this one, by comparing with
    // damage < LongBlock. So this entry and every later one keep 50,000 zero bytes past the file's
    // end, and moving an entry across this line changes whether its file is padded.
    LongBlock,
    LongLastBlock,
    BlockEndsBeforeItStarts,
    NoBlocks,
    NamelessEntry,
};

// Reads a base-128 number, most significant group first. Each byte gives its low 7 bits, and the
// number goes on while the byte's top bit is set. at is left just past the last byte read. For
// example, bytes 0x81 0x05 give (1 << 7) | 5 = 133 and advance at by 2.
quint64 encodedNumber(const QByteArray& bytes, qsizetype& at)
{
    quint64 value = 0;
    // byte starts with its top bit set so the loop reads at least one byte. The test reads the
    // byte just assigned, so the loop stops after the first byte whose top bit is clear.
    for (char byte = char(0x80); byte & 0x80; ++at) {
        byte = bytes[at];
        value = (value << 7) | (byte & 0x7f);
    }
    return value;
}

// Where the directory entry of an object keeps its section, and where the
// object itself is when it is in the uncompressed section.
struct Object {
    char* section;
    char* data;
};

// Finds a directory entry by searching for the name's length byte followed by the name. The match
// must be the entry's own, so this only suits names that appear once in the file. The pointers it
// returns are computed after the caller's append, because they point into chm's buffer and would
// dangle if that buffer were reallocated.
Object objectOf(QByteArray& chm, QByteArrayView name)
{
    const qsizetype entry = chm.indexOf(char(name.size()) + name.toByteArray());
    // indexOf gives -1 when the name is absent, so a name missing from the file fails here rather
    // than producing pointers before the buffer.
    Q_ASSERT(entry > 0);
    // Right after the name come one section byte and then the object's start as an encoded number.
    qsizetype at = entry + 1 + name.size();
    const qsizetype section = at++;
    const quint64 start = encodedNumber(chm, at);
    // The 64-bit little-endian value at byte 88 is taken as the base offset to which the entry's
    // start is added to reach the object's bytes.
    const auto dataAt = qFromLittleEndian<quint64>(chm.constData() + 88);
    return {chm.data() + section, chm.data() + dataAt + start};
}

// Takes the file by value, so each data row patches its own copy and the bytes loaded in
// failures_data() stay whole.
QByteArray damaged(QByteArray chm, Damage damage)
{
    // Past the end, bytes enough for chmlib to read a block too long for its buffer.
    const qsizetype realSize = chm.size();
    // Appended before any pointer into the buffer is taken, so every pointer below stays valid
    // through the patches.
    chm.append(50'000, '\0');
    // The 64-bit value at byte 72 is read as the directory's offset. The first chunk is taken to
    // start 0x54 bytes past it.
    const auto directory = qFromLittleEndian<quint64>(chm.constData() + 72);
    char* header = chm.data() + directory;
    char* firstChunk = header + 0x54;
    const Object controlData = objectOf(chm, "::DataSpace/Storage/MSCompressed/ControlData");
    const Object resetTable = objectOf(chm, "::DataSpace/Storage/MSCompressed/Transform/"
                                            "{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/"
                                            "InstanceData/ResetTable");
    const Object content = objectOf(chm, "::DataSpace/Storage/MSCompressed/Content");
    // The real reset table: two blocks of 32 KB, all pages in the first.
    Q_ASSERT(qFromLittleEndian<quint32>(resetTable.data + 4) == 2);
    // Offsets inside the reset table as this function uses them: +4 holds the block count, +24 the
    // compressed length, +40 the first block's start and +48 the last block's start.
    char* lastStart = resetTable.data + 48;
    char* compressedLength = resetTable.data + 24;
    switch (damage) {
    case Damage::None:
        break;
    case Damage::IndexLeadsToItself: {
        // The root is an index chunk whose one entry sends every lookup back to it.
        qToLittleEndian<qint32>(0, header + 28);
        // The chunk's new free-space field is the chunk size less 8 header bytes ("PMGI" and the
        // field itself) and the 3-byte entry. A 4,096-byte chunk, for example, would get 4,085.
        // The entry is a name of length 1, "/", followed by encoded chunk number 0.
        const quint32 chunkSize = qFromLittleEndian<quint32>(header + 16);
        memcpy(firstChunk, "PMGI", 4);
        qToLittleEndian<quint32>(chunkSize - 8 - 3, firstChunk + 4);
        memcpy(firstChunk + 8, "\x01/\x00", 3);
        break;
    }
    case Damage::ListingLeadsToItself:
        // Zeroes the 32-bit field at offset 16 of the first chunk. As the case name says, this
        // makes the listing chunk lead back to chunk 0, which is itself.
        qToLittleEndian<qint32>(0, firstChunk + 16);
        break;
    case Damage::HugeChunks:
        // A chunk size just under 4 GiB, far larger than the file.
        qToLittleEndian<quint32>(0xfffffff0u, header + 16);
        break;
    case Damage::NoWindow:
        // The compression's control data with a window size chmlib would divide by.
        qToLittleEndian<quint32>(0, chm.data() + chm.indexOf("LZXC") + 12);
        break;
    case Damage::WindowNotPowerOfTwo:
        // 3 x 32 KB, with a reset interval it divides; the decompressor's
        // window would be 32 KB, shorter than a block.
        qToLittleEndian<quint32>(3, controlData.data + 12);
        // Both fields are set to 3 so that the reset interval stays a multiple of the window size,
        // and only the window's power of two is wrong.
        qToLittleEndian<quint32>(3, controlData.data + 16);
        break;
    case Damage::NoResetInterval:
        // Zero for the field at +12, which WindowNotPowerOfTwo also sets.
        qToLittleEndian<quint32>(0, controlData.data + 12);
        break;
    case Damage::NoWindowsPerReset:
        qToLittleEndian<quint32>(0, controlData.data + 20);
        break;
    case Damage::ControlDataInOtherSection:
        // chmlib would read it through a decompressor not yet set up.
        *controlData.section = 2;
        break;
    case Damage::ResetTableCompressed:
        *resetTable.section = 1;
        break;
    case Damage::ContentCompressed:
        *content.section = 1;
        break;
    case Damage::LongBlock:
        // The first block would run 45,000 bytes, into a buffer of 32 KB + 6 KB.
        qToLittleEndian<quint64>(45'000, lastStart);
        qToLittleEndian<quint64>(45'000 + 5'000, compressedLength);
        break;
    case Damage::LongLastBlock:
        // The first block made the last, up to the compressed length.
        qToLittleEndian<quint32>(1, resetTable.data + 4);
        qToLittleEndian<quint64>(45'000, compressedLength);
        break;
    case Damage::BlockEndsBeforeItStarts:
        // The first block made to start past the start of the second, whatever the pages' size.
        qToLittleEndian<quint64>(qFromLittleEndian<quint64>(lastStart) + 1, resetTable.data + 40);
        break;
    case Damage::NoBlocks:
        // No blocks at all, while the directory still lists compressed pages.
        qToLittleEndian<quint32>(0, resetTable.data + 4);
        break;
    case Damage::NamelessEntry: {
        // The first entry ("/", 1 byte) with no name: section 0, start 0 and a
        // length of 0 spelt in two bytes, so the chunk keeps its length.
        char* first = firstChunk + 20;
        Q_ASSERT(QByteArrayView(first, 5) == QByteArrayView("\x01/\x00\x00\x00", 5));
        // The 5 bytes are a name length of 0, section 0, start 0, and then 0x80 0x00.
        // encodedNumber reads that pair as (0 << 7) | 0 = 0 over two bytes, so the entry keeps its
        // size.
        memcpy(first, "\x00\x00\x00\x80\x00", 5);
        break;
    }
    }
    if (damage < Damage::LongBlock)
        chm.truncate(realSize);
    return chm;
}

// Keeps the topics' order, so comparisons below also check sibling order.
QStringList titles(const QList<HelpTopic>& topics)
{
    QStringList list;
    for (const HelpTopic& topic : topics)
        list.append(topic.title);
    return list;
}
} // namespace

class TestHelpArchive : public QObject
{
    Q_OBJECT
private slots:
    void paths_data();
    void paths();
    void locals_data();
    void locals();
    void contents_data();
    void contents();
    void contentsAreBounded();
    void readsTheBuiltHelp();
    void failures_data();
    void failures();
    void damageIsRefusedOrReadSafely_data();
    void damageIsRefusedOrReadSafely();
};

void TestHelpArchive::paths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("expected");
    QTest::newRow("from the root") << u"index.html"_s << u"/"_s << u"/index.html"_s;
    QTest::newRow("absolute") << u"/a/b.html"_s << u"/x/y.html"_s << u"/a/b.html"_s;
    QTest::newRow("beside the page") << u"b.html"_s << u"/a/y.html"_s << u"/a/b.html"_s;
    QTest::newRow("steps") << u"./c/../b.html"_s << u"/a/y.html"_s << u"/a/b.html"_s;
    QTest::newRow("up to the root") << u"../b.html"_s << u"/a/y.html"_s << u"/b.html"_s;
    QTest::newRow("back-slashes") << u"a\\b.png"_s << u"/"_s << u"/a/b.png"_s;
    QTest::newRow("doubled slashes") << u"a//b.png"_s << u"/"_s << u"/a/b.png"_s;
    QTest::newRow("folder") << u"a/.."_s << u"/"_s << u"/"_s;
    // Climbing above the root, embedding NUL, or exceeding a length limit yields a null QString
    // rather than a shortened path.
    QTest::newRow("above the root") << u"../x.html"_s << u"/y.html"_s << QString();
    QTest::newRow("NUL") << u"a\u0000b"_s << u"/"_s << QString();
    QTest::newRow("too long") << QString(600, u'a') << u"/"_s << QString();
}

void TestHelpArchive::paths()
{
    QFETCH(QString, path);
    QFETCH(QString, from);
    QFETCH(QString, expected);
    QCOMPARE(HelpPath::normalized(path, from), expected);
}

void TestHelpArchive::locals_data()
{
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("page");
    QTest::newRow("page") << u"index.html"_s << u"/index.html"_s;
    QTest::newRow("fragment kept") << u"sub\\a.html#top"_s << u"/sub/a.html#top"_s;
    QTest::newRow("ms-its") << u"ms-its:help.chm::/a.html"_s << u"/a.html"_s;
    QTest::newRow("MSITStore") << u"mk:@MSITStore:help.chm::/b/c.htm"_s << u"/b/c.htm"_s;
    QTest::newRow("web") << u"https://example.invalid/x"_s << u"https://example.invalid/x"_s;
    QTest::newRow("mail") << u"mailto:a@example.invalid"_s << u"mailto:a@example.invalid"_s;
    // Only addresses inside the archive, web addresses and mail addresses survive, while every
    // other scheme and any escape from the root comes back null.
    QTest::newRow("other scheme") << u"javascript:alert(1)"_s << QString();
    QTest::newRow("local file") << u"file:///etc/passwd"_s << QString();
    QTest::newRow("outside the root") << u"../x.html"_s << QString();
    QTest::newRow("empty") << u"  "_s << QString();
}

void TestHelpArchive::locals()
{
    QFETCH(QString, local);
    QFETCH(QString, page);
    QCOMPARE(HelpPath::ofLocal(local), page);
}

void TestHelpArchive::contents_data()
{
    QTest::addColumn<QByteArray>("sitemap");
    QTest::addColumn<QList<HelpTopic>>("topics");
    // Builds one sitemap list item whose Name and Local parameters are spliced in unescaped, so
    // the values given must not contain a quote.
    const auto item = [](const char* name, const char* local) {
        return QByteArrayLiteral(
                   "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"") +
               name + QByteArrayLiteral("\"><param name=\"Local\" value=\"") + local +
               QByteArrayLiteral("\"></OBJECT>");
    };
    const HelpTopic a{u"A"_s, u"/a.html"_s, {}};
    const HelpTopic b{u"B"_s, u"/b.html"_s, {}};
    const HelpTopic c{u"C"_s, u"/c.html"_s, {}};

    QTest::newRow("flat") << "<UL>" + item("A", "a.html") + item("B", "b.html") + "</UL>"
                          << QList<HelpTopic>{a, b};
    QTest::newRow("list inside the item")
        << "<UL>" + item("A", "a.html") + "<UL>" + item("B", "b.html") + "</UL>" +
               item("C", "c.html") + "</UL>"
        << QList<HelpTopic>{{u"A"_s, u"/a.html"_s, {b}}, c};
    QTest::newRow("list after a closed item")
        << "<UL>" + item("A", "a.html") + "</LI><UL>" + item("B", "b.html") + "</UL></UL>"
        << QList<HelpTopic>{{u"A"_s, u"/a.html"_s, {b}}};
    // The Name parameter is spelled in lower case and padded with spaces. The expected title
    // "Book" shows that parameter names are matched regardless of case and values are trimmed.
    QTest::newRow("heading without a page, properties object ignored")
        << "<HTML><HEAD><OBJECT type=\"text/site properties\"><param name=\"Name\" "
           "value=\"x\"></OBJECT></HEAD><BODY><UL><LI><OBJECT type=\"text/sitemap\"><param "
           "name=\"name\" value=\" Book \"></OBJECT><UL>" +
               item("A", "a.html") + "</UL></UL></BODY></HTML>"
        << QList<HelpTopic>{{u"Book"_s, QString(), {a}}};
    // 0xE9 is a single byte that is not valid UTF-8. The expected title, built from its UTF-8
    // spelling, shows the sitemap is decoded as windows-1252.
    QTest::newRow("windows-1252 title")
        << "<UL>" + item("Caf\xe9", "a.html") + "</UL>"
        << QList<HelpTopic>{{QString::fromUtf8("Caf\xc3\xa9"), u"/a.html"_s, {}}};
    QTest::newRow("refused address kept as a heading")
        << "<UL>" + item("X", "javascript:alert(1)") + "</UL>"
        << QList<HelpTopic>{{u"X"_s, QString(), {}}};
    // Items outside any <UL> and unparsable bytes both give an empty tree rather than an error.
    QTest::newRow("items outside a list") << item("A", "a.html") << QList<HelpTopic>{};
    QTest::newRow("garbage") << QByteArray("\x00\xff<<UL<LI>>", 11) << QList<HelpTopic>{};
}

void TestHelpArchive::contents()
{
    QFETCH(QByteArray, sitemap);
    QFETCH(QList<HelpTopic>, topics);
    QCOMPARE(HelpContents::parse(sitemap), topics);
}

void TestHelpArchive::contentsAreBounded()
{
    QByteArray deep;
    for (int i = 0; i < 100; ++i)
        deep += "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"x\"></OBJECT>";
    QList<HelpTopic> topics = HelpContents::parse(deep);
    int depth = 0;
    // Walks down through the first child at each level, counting levels until one is empty. The
    // 100 nested lists must be cut to exactly maxDepth.
    for (const QList<HelpTopic>* level = &topics; !level->isEmpty();
         level = &level->first().children)
        ++depth;
    QCOMPARE(depth, HelpContents::maxDepth);

    QByteArray many = "<UL>";
    // Ten more items than allowed, all in one list, so the count is checked apart from depth.
    for (int i = 0; i < HelpContents::maxTopics + 10; ++i)
        many += "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"x\"></OBJECT>";
    QCOMPARE(HelpContents::parse(many).size(), HelpContents::maxTopics);
}

void TestHelpArchive::readsTheBuiltHelp()
{
    HelpArchive archive;
    QVERIFY2(archive.open(builtHelp), qPrintable(archive.errorString()));
    QCOMPARE(archive.title(), u"Orvelle Keyword Pelikard Help"_s);
    QCOMPARE(archive.defaultPage(), u"/index.html"_s);
    const QList<HelpTopic>& contents = archive.contents();
    QCOMPARE(titles(contents), QStringList{u"Orvelle Keyword Pelikard"_s});
    QCOMPARE(contents.first().page, u"/index.html"_s);
    QCOMPARE(titles(contents.first().children),
             (QStringList{u"Researching keywords"_s, u"Filtering, saving and loading results"_s,
                          u"Text and HTML reports"_s, u"Options"_s, u"The Tools menu"_s,
                          u"The command line"_s}));
    QCOMPARE(contents.first().children.at(1).page, u"/results.html"_s);

    // Every page of the contents reads, by any spelling of its path.
    const std::optional<QByteArray> page = archive.read(u"sub/../Research.HTML"_s);
    QVERIFY(page && page->contains("<h1>Researching keywords</h1>"));
    const std::optional<QByteArray> picture = archive.read(u"/pelikard.png"_s);
    QVERIFY(picture && picture->startsWith("\x89PNG"));
    QVERIFY(!archive.read(u"/missing.html"_s));
    // A path above the root is refused, not read as /index.html.
    QVERIFY(!archive.read(u"../index.html"_s));
}

void TestHelpArchive::failures_data()
{
    QTest::addColumn<QByteArray>("bytes"); // "<missing>" for no file, "<folder>" for a folder
    QTest::addColumn<QString>("reason");
    // Loaded once here so that each damaged row is built from the same bytes.
    const QByteArray chm = TestFiles::read(builtHelp);
    QTest::newRow("missing") << QByteArray("<missing>") << u"it does not exist"_s;
    QTest::newRow("folder") << QByteArray("<folder>") << u"it is a folder"_s;
    QTest::newRow("empty") << QByteArray() << u"not a compiled HTML Help file"_s;
    QTest::newRow("garbage") << QByteArray("<html>not help</html>")
                             << u"not a compiled HTML Help file"_s;
    // Cuts inside the headers, the directory and the page data all give the bare "damaged" reason.
    QTest::newRow("headers cut") << chm.left(50) << u"damaged"_s;
    QTest::newRow("directory cut") << chm.left(2000) << u"damaged"_s;
    QTest::newRow("pages cut") << chm.left(chm.size() / 2 + 2500) << u"damaged"_s;
    QTest::newRow("index chunk leads to itself")
        << damaged(chm, Damage::IndexLeadsToItself) << u"damaged"_s;
    QTest::newRow("listing chunk leads to itself")
        << damaged(chm, Damage::ListingLeadsToItself) << u"damaged"_s;
    QTest::newRow("huge chunks") << damaged(chm, Damage::HugeChunks) << u"damaged"_s;
    QTest::newRow("no compression window") << damaged(chm, Damage::NoWindow) << u"damaged"_s;
    // More specific reasons follow, one for each check the archive makes, and each row expects one
    // of them.
    const QString settings = u"damaged (its compression settings are unsound)"_s;
    QTest::newRow("window not a power of two")
        << damaged(chm, Damage::WindowNotPowerOfTwo) << settings;
    QTest::newRow("no reset interval") << damaged(chm, Damage::NoResetInterval) << settings;
    QTest::newRow("no windows per reset") << damaged(chm, Damage::NoWindowsPerReset) << settings;
    QTest::newRow("compressed data listed as compressed")
        << damaged(chm, Damage::ContentCompressed) << settings;
    const QString directory = u"damaged (its directory is unsound)"_s;
    QTest::newRow("control data in a third section")
        << damaged(chm, Damage::ControlDataInOtherSection) << directory;
    QTest::newRow("entry without a name") << damaged(chm, Damage::NamelessEntry) << directory;
    const QString blocks = u"damaged (its compressed blocks are unsound)"_s;
    QTest::newRow("block longer than a buffer") << damaged(chm, Damage::LongBlock) << blocks;
    QTest::newRow("reset table compressed") << damaged(chm, Damage::ResetTableCompressed) << blocks;
    QTest::newRow("last block longer than a buffer")
        << damaged(chm, Damage::LongLastBlock) << blocks;
    QTest::newRow("block ends before it starts")
        << damaged(chm, Damage::BlockEndsBeforeItStarts) << blocks;
    QTest::newRow("pages past the blocks")
        << damaged(chm, Damage::NoBlocks)
        << u"damaged (its compressed pages lie past its blocks)"_s;
}

void TestHelpArchive::failures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    // The file is created only inside this directory, so each row starts clean and QTemporaryDir
    // removes it afterwards.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"help.chm"_s);
    if (bytes == "<folder>")
        QVERIFY(QDir(dir.path()).mkdir(u"help.chm"_s));
    else if (bytes != "<missing>")
        QVERIFY(TestFiles::write(path, bytes));
    HelpArchive archive;
    QVERIFY(!archive.open(path));
    QVERIFY(!archive.isOpen());
    // The reason must quote the path in native separators, which are backslashes on Windows.
    QVERIFY2(archive.errorString().contains(u'"' + QDir::toNativeSeparators(path) + u'"'),
             qPrintable(archive.errorString()));
    QVERIFY2(archive.errorString().contains(reason), qPrintable(archive.errorString()));
    // A refused open must leave nothing readable behind.
    QVERIFY(!archive.read(u"/index.html"_s));
}

void TestHelpArchive::damageIsRefusedOrReadSafely_data()
{
    QTest::addColumn<int>("length");
    const int size = int(TestFiles::read(builtHelp).size());
    // Lengths 0, 97, 194 and so on, up to but never including the full size. A 1,000-byte file,
    // for example, would give 11 rows.
    for (int length = 0; length < size; length += 97)
        QTest::addRow("%d bytes", length) << length;
}

void TestHelpArchive::damageIsRefusedOrReadSafely()
{
    // Cut anywhere, the file is refused or every page reads whole or not at all.
    QFETCH(int, length);
    const QByteArray chm = TestFiles::read(builtHelp);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"help.chm"_s);
    QVERIFY(TestFiles::write(path, chm.left(length)));
    HelpArchive archive;
    // Refusing the cut file passes this row, so only an open that succeeds is checked further.
    if (!archive.open(path))
        return;
    HelpArchive whole;
    QVERIFY(whole.open(builtHelp));
    for (const QString& page : {u"/index.html"_s, u"/options.html"_s, u"/pelikard.png"_s}) {
        const std::optional<QByteArray> bytes = archive.read(page);
        // A page may be missing from the cut file, but if it is read it must match byte for byte.
        // *whole.read(page) relies on the whole file holding all three pages.
        QVERIFY(!bytes || *bytes == *whole.read(page));
    }
}

QTEST_GUILESS_MAIN(TestHelpArchive)
#include "tst_helparchive.moc"
