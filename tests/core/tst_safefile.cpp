/*
 * Checks that a save through SafeFile either puts the whole new content in place or leaves the old
 * file byte for byte, with no other file left in the folder. init seeds a fresh temporary folder
 * with `old` as k.okr before each row, and cleanup removes it. Each test then makes a save fail in
 * one way: a simulated short write, a failed sync, a refusing device, a producer error, a
 * permission error or a real full disk. It checks that the reported reason is the system message
 * for the expected errno. Encoding from lines and encoding from rows split out of the joined bytes
 * must give the same bytes and the same failures.
 */
#include "core/files/PieceWriter.h"
#include "core/files/SafeFile.h"
#include "core/results/RawFile.h"
#include "support/SmallDisk.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{

// A disk that takes `room` bytes and is then full, and whose sync to disk
// fails with `syncError` (0: it does not).
class FaultyDisk : public SafeFile
{
public:
    // A room of std::numeric_limits<qint64>::max() never runs out in these tests, so only
    // syncError can make the save fail.
    FaultyDisk(const QString& path, qint64 room, int syncError)
        : SafeFile(path), m_room(room), m_syncError(syncError)
    {
    }

protected:
    // Passes at most `room` bytes to the real write and counts down what it accepted; once room is
    // 0, every call fails with ENOSPC. Example: room 5 and a 12-byte write give 5 bytes written
    // and room 0, and the next call fails.
    qint64 writeSome(int fd, const char* data, qint64 size) override
    {
        if (m_room == 0) {
            errno = ENOSPC;
            return -1;
        }
        // As the kernel does: a short write first, the error on the next call.
        const qint64 n = SafeFile::writeSome(fd, data, std::min(size, m_room));
        // Subtracts the count the real write returned, not the size asked for, so room stays right
        // if the real write is itself short.
        m_room -= n;
        return n;
    }
    // Lets a test fail the final flush after every byte was accepted, so failures at commit time
    // are covered too.
    int syncToDisk(int fd) override
    {
        if (m_syncError == 0)
            return SafeFile::syncToDisk(fd);
        errno = m_syncError;
        return -1;
    }

private:
    qint64 m_room;
    int m_syncError;
};

// A device that takes `room` bytes and then refuses, with its own reason.
class RefusingDevice : public QIODevice
{
public:
    // Opened Unbuffered so each write() reaches writeData at once, which makes `taken` exactly the
    // bytes accepted before the refusal.
    explicit RefusingDevice(qint64 room) : m_room(room) { open(WriteOnly | Unbuffered); }
    QByteArray taken;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // Same room rule as FaultyDisk, but it reports its own error string, so a test can see that
    // encode passes on the device's reason rather than an errno text.
    qint64 writeData(const char* data, qint64 size) override
    {
        if (m_room == 0) {
            setErrorString(u"device full"_s);
            return -1;
        }
        const qint64 n = std::min(size, m_room);
        taken.append(data, n);
        m_room -= n;
        return n;
    }

private:
    qint64 m_room;
};

} // namespace

class TestSafeFile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void faults_data();
    void faults();
    void failedWritesCannotBeCommitted();
    void producerFailureCancels();
    void encodeStopsAtTheFirstRefusal_data();
    void encodeStopsAtTheFirstRefusal();
    void encodeAcrossPieces();
    void refusals_data();
    void refusals();
    void replacingKeepsModeAndLinks();
    void fullDiskKeepsTheOldFile();

private:
    QString path() const { return dir->filePath(u"k.okr"_s); }
    // Hidden files are listed too, so any hidden leftover from a failed save also fails the
    // comparisons.
    QStringList entries() const { return QDir(dir->path()).entryList(QDir::Files | QDir::Hidden); }

    std::unique_ptr<QTemporaryDir> dir;
    // The content every failing save must leave untouched.
    const QByteArray old = QByteArrayLiteral("1=old\r\n2=kept as it was\r\n");
};

void TestSafeFile::init()
{
    // Each test function and each data row gets its own folder, so rows never see each other's
    // files.
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(TestFiles::write(path(), old));
}

void TestSafeFile::cleanup()
{
    // Resetting the QTemporaryDir deletes the folder and everything in it.
    dir.reset();
}

void TestSafeFile::faults_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<qint64>("room");
    QTest::addColumn<int>("syncError");
    QTest::addColumn<int>("reason");

    // Holds an empty line and non-ASCII letters, so the encoded byte count is not the character
    // count.
    const QStringList few{u"120=red car"_s, u""_s, u"7=gr\u00f6\u00dfe"_s};
    // Byte size of the encoded form, so a room of fewSize - 1 fails on the very last byte.
    const qint64 fewSize = RawFile::join(few).size();
    const QStringList many = manyLines(60000);
    const qint64 manySize = RawFile::join(many).size();
    // The many lines must span more than one piece for the piece rows to test what their names
    // say.
    QVERIFY(manySize > PieceWriter::pieceSize);
    const qint64 unlimited = std::numeric_limits<qint64>::max();

    QTest::newRow("full at 0 bytes") << few << qint64(0) << 0 << ENOSPC;
    QTest::newRow("full mid-line") << few << qint64(5) << 0 << ENOSPC;
    QTest::newRow("full at the last byte") << few << fewSize - 1 << 0 << ENOSPC;
    QTest::newRow("full inside the first piece") << many << qint64(100000) << 0 << ENOSPC;
    QTest::newRow("full inside the last piece") << many << manySize - 7 << 0 << ENOSPC;
    // With unlimited room every write passes, so the injected sync errno alone decides the reason.
    QTest::newRow("flush fails") << few << unlimited << EIO << EIO;
    QTest::newRow("flush finds the disk full") << many << unlimited << ENOSPC << ENOSPC;
}

void TestSafeFile::faults()
{
    QFETCH(QStringList, lines);
    QFETCH(qint64, room);
    QFETCH(int, syncError);
    QFETCH(int, reason);

    // The closure encodes straight into the sink that save hands it; save decides whether anything
    // is put in place.
    FaultyDisk disk(path(), room, syncError);
    const WriteResult result =
        disk.save([&](QIODevice& sink) { return RawFile::encode(lines, sink); });
    QVERIFY(!result);
    QCOMPARE(result.reason(), qt_error_string(reason));
    QCOMPARE(TestFiles::read(path()), old);
    QCOMPARE(entries(), QStringList{u"k.okr"_s});

    // Rows read from a file go out straight from its bytes: the same faults, the same outcome.
    const GridRows rows = RawFile::splitRows(RawFile::join(lines));
    // A new FaultyDisk is needed because `disk` has already used up its room.
    FaultyDisk again(path(), room, syncError);
    const WriteResult fromRows =
        again.save([&](QIODevice& sink) { return RawFile::encode(rows, sink); });
    QVERIFY(!fromRows);
    QCOMPARE(fromRows.reason(), qt_error_string(reason));
    QCOMPARE(TestFiles::read(path()), old);
    QCOMPARE(entries(), QStringList{u"k.okr"_s});
}

void TestSafeFile::failedWritesCannotBeCommitted()
{
    // A producer that does not look at what write() gave still cannot put a
    // cut-short file in place.
    FaultyDisk disk(path(), 3, 0);
    // The producer ignores what write() returned and reports success; with 3 bytes of room, the
    // first write is already cut short.
    const WriteResult result = disk.save([](QIODevice& sink) {
        sink.write("5=new\r\n");
        sink.write("6=more\r\n");
        return WriteResult::done();
    });
    // The save still fails, so SafeFile itself must record the failed write rather than trust the
    // producer.
    QVERIFY(!result);
    QCOMPARE(result.reason(), qt_error_string(ENOSPC));
    QCOMPARE(TestFiles::read(path()), old);
    QCOMPARE(entries(), QStringList{u"k.okr"_s});
}

void TestSafeFile::producerFailureCancels()
{
    // No fault is injected here: the producer's own failure reason comes back unchanged, and the
    // "5=new" already written must not be committed.
    const WriteResult result = SafeFile::save(path(), [](QIODevice& sink) {
        sink.write("5=new\r\n");
        return WriteResult::failed(u"the list changed"_s);
    });
    QVERIFY(!result);
    QCOMPARE(result.reason(), u"the list changed"_s);
    QCOMPARE(TestFiles::read(path()), old);
    QCOMPARE(entries(), QStringList{u"k.okr"_s});
}

void TestSafeFile::encodeStopsAtTheFirstRefusal_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<qint64>("room");
    const QStringList few{u"120=red car"_s, u"7=blue"_s};
    QTest::newRow("at 0 bytes") << few << qint64(0);
    QTest::newRow("mid-line") << few << qint64(4);
    QTest::newRow("at the last byte") << few << RawFile::join(few).size() - 1;
    // A room of pieceSize + 9 puts the refusal 9 bytes into the second piece.
    QTest::newRow("in the second piece") << manyLines(60000) << qint64(PieceWriter::pieceSize + 9);
}

void TestSafeFile::encodeStopsAtTheFirstRefusal()
{
    QFETCH(QStringList, lines);
    QFETCH(qint64, room);
    RefusingDevice device(room);
    const WriteResult result = RawFile::encode(lines, device);
    QVERIFY(!result);
    QCOMPARE(result.reason(), u"device full"_s);
    // The accepted bytes are exactly the first `room` bytes of the joined form, so nothing before
    // the refusal was dropped or reordered.
    QCOMPARE(device.taken, RawFile::join(lines).left(room));

    RefusingDevice rowsDevice(room);
    const WriteResult fromRows =
        RawFile::encode(RawFile::splitRows(RawFile::join(lines)), rowsDevice);
    QVERIFY(!fromRows);
    QCOMPARE(fromRows.reason(), u"device full"_s);
    QCOMPARE(rowsDevice.taken, RawFile::join(lines).left(room));
}

void TestSafeFile::encodeAcrossPieces()
{
    // Lines longer than a piece, and lines that end right at a piece's end,
    // come out as one join() of them would.
    QStringList lines = manyLines(50000);
    // One line of pieceSize characters, so a single line fills at least a whole piece.
    lines.insert(20000, QString(PieceWriter::pieceSize, QChar(0x00e9)));
    lines.append(QString(PieceWriter::pieceSize / 3, u'x'));
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(RawFile::encode(lines, buffer).ok());
    // Piece boundaries must not show in the output: it equals one join() of all the lines.
    QCOMPARE(buffer.data(), RawFile::join(lines));

    // The same lines read back as rows: long runs of them go out straight
    // from the bytes read, the rest piece by piece, the same file either way.
    QBuffer rowsBuffer;
    QVERIFY(rowsBuffer.open(QIODevice::WriteOnly));
    // Re-encoding the rows split from that output must give the same bytes.
    QVERIFY(RawFile::encode(RawFile::splitRows(buffer.data()), rowsBuffer).ok());
    QCOMPARE(rowsBuffer.data(), buffer.data());
}

void TestSafeFile::refusals_data()
{
    QTest::addColumn<QString>("target");
    // asUserOnly rows depend on permission bits, which root ignores.
    QTest::addColumn<bool>("asUserOnly");
    QTest::addColumn<int>("reason");
    QTest::newRow("folder that does not exist") << u"missing/k.okr"_s << false << ENOENT;
    QTest::newRow("a file in place of a folder") << u"k.okr/k.okr"_s << false << ENOTDIR;
    QTest::newRow("target is a folder") << u"folder"_s << false << EISDIR;
    QTest::newRow("read-only file") << u"readonly.okr"_s << true << EACCES;
    QTest::newRow("folder that may not be written") << u"closed/k.okr"_s << true << EACCES;
}

void TestSafeFile::refusals()
{
    QFETCH(QString, target);
    QFETCH(bool, asUserOnly);
    QFETCH(int, reason);
    if (asUserOnly && geteuid() == 0)
        QSKIP("root may write any file; the test script runs this as an ordinary user");
    QDir folder(dir->path());
    QVERIFY(folder.mkdir(u"folder"_s));
    QVERIFY(folder.mkdir(u"closed"_s));
    QVERIFY(TestFiles::write(folder.filePath(u"readonly.okr"_s), old));
    QVERIFY(TestFiles::write(folder.filePath(u"closed/k.okr"_s), old));
    QVERIFY(QFile::setPermissions(folder.filePath(u"readonly.okr"_s), QFile::ReadOwner));
    // "closed" may be read and entered but not written, so its k.okr can be read but nothing can
    // be created beside it.
    QVERIFY(
        QFile::setPermissions(folder.filePath(u"closed"_s), QFile::ReadOwner | QFile::ExeOwner));

    const WriteResult result = RawFile::save(folder.filePath(target), {u"2=new"_s});
    // Write permission is restored before the checks because a failing QVERIFY returns at once,
    // and the folder must still be deletable at cleanup.
    QFile::setPermissions(folder.filePath(u"closed"_s),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!result);
    QCOMPARE(result.reason(), qt_error_string(reason));
    QCOMPARE(TestFiles::read(folder.filePath(u"readonly.okr"_s)), old);
    QCOMPARE(TestFiles::read(folder.filePath(u"closed/k.okr"_s)), old);
    QCOMPARE(TestFiles::read(path()), old);
    // Only files are listed, so the folders are left out of the expected list.
    QCOMPARE(entries(), (QStringList{u"k.okr"_s, u"readonly.okr"_s}));
}

void TestSafeFile::replacingKeepsModeAndLinks()
{
    QVERIFY(QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QString link = dir->filePath(u"link.okr"_s);
    QVERIFY(QFile::link(path(), link));

    // Saving through the symlink must write to the file it points at.
    QVERIFY(RawFile::save(link, {u"2=new"_s}).ok());
    QCOMPARE(TestFiles::read(path()), QByteArrayLiteral("2=new\r\n"));
    // The link must still be a link, not a regular file that took its place.
    QVERIFY(QFileInfo(link).isSymLink());
    // The mask 0xf0ff keeps the owner, group and other bits and drops the 0x0f00 user bits, which
    // QFile derives from the current user's access.
    const QFile::Permissions ownerGroupOther(0xf0ff);
    QCOMPARE(QFile::permissions(path()) & ownerGroupOther,
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    QCOMPARE(entries(), (QStringList{u"k.okr"_s, u"link.okr"_s}));
}

void TestSafeFile::fullDiskKeepsTheOldFile()
{
    // A real full disk: 150,000 lines (about 5 MB) onto 2 MiB, over a file
    // that must come out of it byte for byte.
    QTemporaryDir mountPoint;
    // Mounts a 2 MiB disk; the test is skipped where that cannot be done.
    SmallDisk disk(mountPoint.path(), "2m");
    if (!disk.mounted())
        QSKIP(disk.whyNot().constData());
    const QString target = QDir(mountPoint.path()).filePath(u"k.okr"_s);
    const QByteArray before = RawFile::join(manyLines(20000));
    QVERIFY(TestFiles::write(target, before));

    const QStringList lines = manyLines(150000);
    // The new content is over twice the disk's size, so the write must run out of room.
    QVERIFY(RawFile::join(lines).size() > 4 * 1024 * 1024);
    QString error;
    QVERIFY(!RawFile::write(target, lines, &error));
    QCOMPARE(error, qt_error_string(ENOSPC));
    QCOMPARE(TestFiles::read(target), before);
    QCOMPARE(QDir(mountPoint.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"k.okr"_s});
    // Rows read from a file, written straight from its bytes, the same.
    QVERIFY(!RawFile::write(target, RawFile::splitRows(RawFile::join(lines)), &error));
    QCOMPARE(error, qt_error_string(ENOSPC));
    QCOMPARE(TestFiles::read(target), before);
    QCOMPARE(QDir(mountPoint.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"k.okr"_s});

    // The room the failed save took is free again: a small save goes through.
    QVERIFY(RawFile::save(target, {u"3=small"_s}).ok());
    // Each line is written with a CRLF ending.
    QCOMPARE(TestFiles::read(target), QByteArrayLiteral("3=small\r\n"));
}

QTEST_APPLESS_MAIN(TestSafeFile)
#include "tst_safefile.moc"
