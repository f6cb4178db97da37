// Local files, whoever made them: every reader opens without waiting, refuses
// anything but a regular file, reads no more than its limit, and sets its own
// files aside when it cannot use them.
#include "core/files/LocalFile.h"
#include "core/help/HelpArchive.h"
#include "core/lists/WordListFile.h"
#include "core/research/ResearchJournal.h"
#include "core/results/CsvFile.h"
#include "core/results/RawFile.h"
#include "core/results/ResultFormat.h"
#include "core/settings/SettingsFiles.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{

enum class Kind { Pipe, DeviceLink, Socket };

// Makes a thing that is no regular file at the path; its kind's words.
QString make(Kind kind, const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case Kind::Pipe:
        return ::mkfifo(name.constData(), 0600) == 0 ? u"named pipe"_s : QString();
    case Kind::DeviceLink:
        return QFile::link(u"/dev/zero"_s, path) ? u"device"_s : QString();
    case Kind::Socket: {
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        if (size_t(name.size()) >= sizeof(address.sun_path))
            return {};
        std::copy(name.begin(), name.end(), address.sun_path);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool bound =
            ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
        ::close(fd);
        return bound ? u"socket"_s : QString();
    }
    }
    return {};
}

// What a reader made of a path: refused or not, the message it has for the
// user, and whether its own file went out of the way.
struct Outcome {
    bool refused = false;
    QString message;
};

using Reader = std::function<Outcome(const QString& path)>;

struct ReaderCase {
    const char* name;
    // The file's name in the folder, and whether the reader sets it aside.
    QString fileName;
    bool setsAside;
    Reader read;
};

const QList<ReaderCase>& readers()
{
    static const QList<ReaderCase> all{
        {"results file (Load Results)", u"k.okr"_s, false,
         [](const QString& path) {
             // The window's message puts the path before the reason.
             QString error;
             const bool read = RawFile::readRows(path, &error).has_value();
             return Outcome{!read, path + u":\n"_s + error};
         }},
        {"results file by name (convert)", u"k.okr"_s, false,
         [](const QString& path) {
             QString error;
             const bool read = ResultFormat::read(path, &error).has_value();
             return Outcome{!read, error};
         }},
        {"results file by name as rows (Compare With)", u"k.okr"_s, false,
         [](const QString& path) {
             QString error;
             const bool read = ResultFormat::readRows(path, &error).has_value();
             return Outcome{!read, error};
         }},
        {"table by name as rows (Compare With)", u"k.csv"_s, false,
         [](const QString& path) {
             QString error;
             const bool read = ResultFormat::readRows(path, &error).has_value();
             return Outcome{!read, error};
         }},
        {"CSV import", u"k.csv"_s, false,
         [](const QString& path) {
             QString error;
             const bool read = CsvFile::read(path, CsvFile::Dialect::Csv, &error).has_value();
             return Outcome{!read, error};
         }},
        {"word lists", QString::fromLatin1(WordListFile::fileName), true,
         [](const QString& path) {
             const WordListFile::ReadResult read = WordListFile::read(path);
             return Outcome{read.failure.has_value(),
                            read.failure ? read.failure->path + u": "_s + read.failure->reason
                                         : QString()};
         }},
        {"options file", QString::fromLatin1(Settings::optionsFileName), true,
         [](const QString& path) {
             const Settings::Stored stored = Settings::load(QFileInfo(path).absolutePath());
             return Outcome{!stored.setAside.isEmpty(), stored.setAside.join(u'\n')};
         }},
        {"history file", QString::fromLatin1(Settings::historyFileName), true,
         [](const QString& path) {
             const Settings::Stored stored = Settings::load(QFileInfo(path).absolutePath());
             return Outcome{!stored.setAside.isEmpty(), stored.setAside.join(u'\n')};
         }},
        {"research journal", u"research.journal"_s, true,
         [](const QString& path) {
             // As both programs do at start: an unreadable journal goes aside.
             const ResearchJournal journal(path);
             JournalState state;
             QString why;
             const bool refused = journal.read(&state, &why) == ResearchJournal::Found::Unreadable;
             const QString aside = refused ? journal.setAside() : QString();
             return Outcome{refused, path + u": "_s + why + u"; moved it to "_s + aside};
         }},
        {"help file", u"help.chm"_s, false,
         [](const QString& path) {
             HelpArchive archive;
             return Outcome{!archive.open(path), archive.errorString()};
         }},
    };
    return all;
}

} // namespace

Q_DECLARE_METATYPE(Kind)

class TestLocalFile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void refusesWhatIsNoRegularFile_data();
    void refusesWhatIsNoRegularFile();
    void readsUpToItsLimit();
    void missingAndFailed();
    void aFolderIsLeftWhereItIs();
    void streamsAreBounded();
    void readersRefuse_data();
    void readersRefuse();
    void readersStillReadRegularFiles();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLocalFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestLocalFile::cleanup()
{
    m_dir.reset();
}

void TestLocalFile::refusesWhatIsNoRegularFile_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("named pipe without a writer") << Kind::Pipe;
    QTest::newRow("link to /dev/zero") << Kind::DeviceLink;
    QTest::newRow("socket") << Kind::Socket;
}

void TestLocalFile::refusesWhatIsNoRegularFile()
{
    QFETCH(Kind, kind);
    const QString file = path(u"thing"_s);
    const QString words = make(kind, file);
    if (words.isEmpty())
        QSKIP("this kind of file cannot be made here");
    const LocalFile::Reading reading = LocalFile::read(file, 1 << 20);
    QCOMPARE(reading.outcome, LocalFile::Outcome::Refused);
    QVERIFY2(reading.reason.contains(words), qPrintable(reading.reason));
    QVERIFY(reading.bytes.isEmpty());
    QFile opened;
    QString reason;
    QCOMPARE(LocalFile::open(file, 1 << 20, opened, &reason), LocalFile::Outcome::Refused);
    QVERIFY(!opened.isOpen());
}

void TestLocalFile::readsUpToItsLimit()
{
    const QString file = path(u"k.okr"_s);
    QVERIFY(TestFiles::write(file, QByteArray(4096, 'x')));
    const LocalFile::Reading whole = LocalFile::read(file, 4096);
    QCOMPARE(whole.outcome, LocalFile::Outcome::Read);
    QCOMPARE(whole.bytes, QByteArray(4096, 'x'));
    const LocalFile::Reading over = LocalFile::read(file, 4095);
    QCOMPARE(over.outcome, LocalFile::Outcome::Refused);
    QCOMPARE(over.reason, u"it is larger than 4095 bytes"_s);
    QCOMPARE(LocalFile::tooLarge(16 << 20), u"it is larger than 16 MB"_s);
    QVERIFY(TestFiles::write(file, QByteArray()));
    QCOMPARE(LocalFile::read(file, 0).outcome, LocalFile::Outcome::Read);
}

void TestLocalFile::missingAndFailed()
{
    const LocalFile::Reading missing = LocalFile::read(path(u"missing"_s), 100);
    QCOMPARE(missing.outcome, LocalFile::Outcome::Missing);
    QCOMPARE(missing.reason, qt_error_string(ENOENT));
    QVERIFY(QFile::link(path(u"nowhere"_s), path(u"dangling"_s)));
    QCOMPARE(LocalFile::read(path(u"dangling"_s), 100).outcome, LocalFile::Outcome::Missing);

    const QString locked = path(u"locked"_s);
    QVERIFY(TestFiles::write(locked, "x"));
    QVERIFY(QFile::setPermissions(locked, QFile::WriteOwner));
    const LocalFile::Reading refused = LocalFile::read(locked, 100);
    if (geteuid() == 0 && refused.ok())
        QSKIP("root may read any file");
    QCOMPARE(refused.outcome, LocalFile::Outcome::Failed);
    QCOMPARE(refused.reason, qt_error_string(EACCES));
}

void TestLocalFile::aFolderIsLeftWhereItIs()
{
    // No file, in the system's words; nobody's folder is moved.
    QVERIFY(QDir(m_dir->path()).mkdir(QString::fromLatin1(WordListFile::fileName)));
    const QString folder = path(QString::fromLatin1(WordListFile::fileName));
    const LocalFile::Reading reading = LocalFile::read(folder, 100);
    QCOMPARE(reading.outcome, LocalFile::Outcome::Failed);
    QCOMPARE(reading.reason, qt_error_string(EISDIR));
    const WordListFile::ReadResult words = WordListFile::read(folder);
    QVERIFY(words.failure);
    QCOMPARE(words.failure->reason, qt_error_string(EISDIR));
    QVERIFY(QFileInfo(folder).isDir());
}

void TestLocalFile::streamsAreBounded()
{
    int ends[2];
    QCOMPARE(::pipe(ends), 0);
    const QByteArray bytes(3000, 'y');
    QCOMPARE(::write(ends[1], bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    ::close(ends[1]);
    const LocalFile::Reading over = LocalFile::readStream(ends[0], 2999);
    ::close(ends[0]);
    QCOMPARE(over.outcome, LocalFile::Outcome::Refused);

    QCOMPARE(::pipe(ends), 0);
    QCOMPARE(::write(ends[1], bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    ::close(ends[1]);
    const LocalFile::Reading whole = LocalFile::readStream(ends[0], 3000);
    ::close(ends[0]);
    QCOMPARE(whole.outcome, LocalFile::Outcome::Read);
    QCOMPARE(whole.bytes, bytes);
}

void TestLocalFile::readersRefuse_data()
{
    QTest::addColumn<int>("reader");
    QTest::addColumn<Kind>("kind");
    for (int i = 0; i < readers().size(); ++i) {
        QTest::addRow("%s, named pipe", readers().at(i).name) << i << Kind::Pipe;
        QTest::addRow("%s, link to /dev/zero", readers().at(i).name) << i << Kind::DeviceLink;
    }
}

void TestLocalFile::readersRefuse()
{
    // Before, a named pipe hung the reader and /dev/zero filled the memory.
    QFETCH(int, reader);
    QFETCH(Kind, kind);
    const ReaderCase& which = readers().at(reader);
    const QString file = path(which.fileName);
    const QString words = make(kind, file);
    QVERIFY(!words.isEmpty());

    const Outcome outcome = which.read(file);
    QVERIFY(outcome.refused);
    QVERIFY2(outcome.message.contains(file), qPrintable(outcome.message));
    QVERIFY2(outcome.message.contains(words), qPrintable(outcome.message));
    const QStringList aside =
        QDir(m_dir->path()).entryList({which.fileName + u".unreadable-*"_s}, QDir::System);
    if (which.setsAside) {
        // Moved, not deleted: a link stays a link, a pipe a pipe.
        QVERIFY(!QFileInfo::exists(file) && !QFileInfo(file).isSymLink());
        QCOMPARE(aside.size(), 1);
        QVERIFY2(outcome.message.contains(aside.first()), qPrintable(outcome.message));
        QCOMPARE(QFileInfo(path(aside.first())).isSymLink(), kind == Kind::DeviceLink);
    } else {
        QVERIFY(QFileInfo(file).isSymLink() || QFileInfo::exists(file));
        QVERIFY(aside.isEmpty());
    }
}

void TestLocalFile::readersStillReadRegularFiles()
{
    QVERIFY(TestFiles::write(path(u"k.okr"_s), "5=red car\r\n"));
    QString error;
    QCOMPARE(RawFile::read(path(u"k.okr"_s), &error), QStringList{u"5=red car"_s});
    QVERIFY(TestFiles::write(path(QString::fromLatin1(Settings::optionsFileName)),
                             "manuSkip\r\nfalse\r\n2\r\n"));
    QVERIFY(TestFiles::write(path(QString::fromLatin1(Settings::historyFileName)), "a\r\nb\r\n"));
    const Settings::Stored stored = Settings::load(m_dir->path());
    QVERIFY(!stored.options.autoSkip);
    QCOMPARE(stored.history, (QStringList{u"a"_s, u"b"_s}));
    QVERIFY(stored.setAside.isEmpty());
    QVERIFY(TestFiles::write(path(u"words.cfg"_s), "spam\r\n[keep]\r\nred\r\n"));
    const WordListFile::ReadResult words = WordListFile::read(path(u"words.cfg"_s));
    QVERIFY(!words.failure);
    QCOMPARE(words.lists.keepOnly, QStringList{u"red"_s});
}

QTEST_APPLESS_MAIN(TestLocalFile)
#include "tst_localfile.moc"
