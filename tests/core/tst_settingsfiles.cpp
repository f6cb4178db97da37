// The options and history files read from and written to a folder, without windows.
#include "core/settings/SettingsFiles.h"
#include "core/settings/SettingsFolder.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
// Stands for a file that is not there at all.
const QByteArray missing = QByteArrayLiteral("<no file>");
// Stands for a name taken by a folder: there, but not readable as a file.
const QByteArray folder = QByteArrayLiteral("<a folder>");

void place(const QDir& dir, const char* name, const QByteArray& bytes)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    if (bytes == folder)
        QVERIFY(dir.mkdir(QString::fromLatin1(name)));
    else if (bytes != missing)
        QVERIFY(TestFiles::write(path, bytes));
}
} // namespace

class TestSettingsFiles : public QObject
{
    Q_OBJECT
private slots:
    void load_data();
    void load();
    void save_data();
    void save();
    void folderByInstallState_data();
    void folderByInstallState();
    void folderNotWritable();
    void saveMakesTheFolder();

private:
    QTemporaryDir places;
};

void TestSettingsFiles::load_data()
{
    QTest::addColumn<QByteArray>("options");
    QTest::addColumn<QByteArray>("history");
    QTest::addColumn<bool>("autoSkip");
    QTest::addColumn<bool>("showHints");
    QTest::addColumn<int>("bandwidth"); // -100: none read
    QTest::addColumn<QStringList>("terms");

    const int none = -100;
    QTest::newRow("first start: no files")
        << missing << missing << true << true << none << QStringList{};
    QTest::newRow("files that are folders")
        << folder << folder << true << true << none << QStringList{};
    QTest::newRow("empty files") << QByteArray() << QByteArray() << true << true << none
                                 << QStringList{};
    QTest::newRow("all three set") << QByteArray("manuSkip\r\nfalse\r\n2\r\n") << missing << false
                                   << false << 2 << QStringList{};
    QTest::newRow("LF line ends, no last one")
        << QByteArray("manuSkip\nfalse\n3") << missing << false << false << 3 << QStringList{};
    QTest::newRow("only the first line")
        << QByteArray("manuSkip") << missing << false << true << none << QStringList{};
    QTest::newRow("exact words only") << QByteArray("ManuSkip\r\nFALSE\r\n1\r\n") << missing << true
                                      << true << 1 << QStringList{};
    QTest::newRow("a blank after the word") << QByteArray("manuSkip \r\nfalse \r\n") << missing
                                            << true << true << none << QStringList{};
    QTest::newRow("a lone CR stays in its line") << QByteArray("manuSkip\r\r\nfalse\r\n") << missing
                                                 << true << false << none << QStringList{};
    QTest::newRow("bandwidth out of range")
        << QByteArray("autoSkip\r\ntrue\r\n7\r\n") << missing << true << true << 7 << QStringList{};
    QTest::newRow("signed bandwidth") << QByteArray("autoSkip\r\ntrue\r\n-1\r\n") << missing << true
                                      << true << -1 << QStringList{};
    QTest::newRow("bandwidth not a number") << QByteArray("autoSkip\r\ntrue\r\n 2\r\n") << missing
                                            << true << true << none << QStringList{};
    QTest::newRow("lines after the third ignored")
        << QByteArray("manuSkip\r\ntrue\r\n0\r\nfalse\r\n") << missing << false << true << 0
        << QStringList{};
    QTest::newRow("history, repeats and an empty line")
        << missing << QByteArray("red car\r\n\r\nred car\r\n") << true << true << none
        << QStringList{u"red car"_s, QString(), u"red car"_s};
    QTest::newRow("history, every line end")
        << missing << QByteArray("a\rb\nc\r\nd") << true << true << none
        << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s};
    QTest::newRow("history ends at a NUL") << missing << QByteArray("a\r\nb\0c\r\n", 8) << true
                                           << true << none << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("history in UTF-8") << missing << QByteArray("caf\xc3\xa9\r\n") << true << true
                                      << none << QStringList{u"café"_s};
}

void TestSettingsFiles::load()
{
    QFETCH(QByteArray, options);
    QFETCH(QByteArray, history);
    QFETCH(bool, autoSkip);
    QFETCH(bool, showHints);
    QFETCH(int, bandwidth);
    QFETCH(QStringList, terms);
    QTemporaryDir dir;
    place(QDir(dir.path()), Settings::optionsFileName, options);
    place(QDir(dir.path()), Settings::historyFileName, history);

    const Settings::Stored stored = Settings::load(dir.path());
    QCOMPARE(stored.options.autoSkip, autoSkip);
    QCOMPARE(stored.options.showHints, showHints);
    QCOMPARE(stored.options.bandwidthIndex.value_or(-100), bandwidth);
    QCOMPARE(stored.history, terms);
}

void TestSettingsFiles::save_data()
{
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<QByteArray>("blocked"); // the file a folder stands in the way of
    QTest::addColumn<QByteArray>("optionsBytes");
    QTest::addColumn<QByteArray>("historyBytes");

    const QByteArray options("autoSkip\r\nfalse\r\n-1\r\n");
    QTest::newRow("both written") << QStringList{u"red car"_s, QString(), u"red car"_s}
                                  << QByteArray() << options
                                  << QByteArray("red car\r\n\r\nred car\r\n");
    QTest::newRow("empty history: zero bytes")
        << QStringList{} << QByteArray() << options << QByteArray();
    QTest::newRow("options fail, history still written")
        << QStringList{u"a"_s} << QByteArray(Settings::optionsFileName) << missing
        << QByteArray("a\r\n");
    QTest::newRow("history fails, options still written")
        << QStringList{u"a"_s} << QByteArray(Settings::historyFileName) << options << missing;
}

void TestSettingsFiles::save()
{
    QFETCH(QStringList, history);
    QFETCH(QByteArray, blocked);
    QFETCH(QByteArray, optionsBytes);
    QFETCH(QByteArray, historyBytes);
    QTemporaryDir dir;
    const QDir folderDir(dir.path());
    if (!blocked.isEmpty())
        QVERIFY(folderDir.mkdir(QString::fromLatin1(blocked)));

    const QStringList failures =
        Settings::save(dir.path(), Settings::optionLines(true, false, -1), history);

    const auto bytes = [&](const char* name) {
        const QString path = folderDir.filePath(QString::fromLatin1(name));
        return QFileInfo(path).isFile() ? TestFiles::read(path) : missing;
    };
    QCOMPARE(bytes(Settings::optionsFileName), optionsBytes);
    QCOMPARE(bytes(Settings::historyFileName), historyBytes);
    if (blocked.isEmpty()) {
        QVERIFY(failures.isEmpty());
    } else {
        // Which file, and the system's reason.
        QCOMPARE(failures.size(), 1);
        const QString path =
            QDir::toNativeSeparators(folderDir.filePath(QString::fromLatin1(blocked)));
        QVERIFY2(failures.first().startsWith(path + u": "_s), qPrintable(failures.first()));
        QVERIFY(failures.first().size() > path.size() + 2);
    }
}

void TestSettingsFiles::folderByInstallState_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("builtInstalled");
    QTest::addColumn<QString>("installPrefix");
    QTest::addColumn<bool>("beside");
    const QString build = places.path();
    QVERIFY(QDir(build).mkpath(u"opt/pelikard/bin"_s));
    // A build or an unpacked copy keeps its files beside it.
    QTest::newRow("build folder") << build << false << u"/usr/local"_s << true;
    QTest::newRow("build folder, no prefix") << build << false << QString() << true;
    QTest::newRow("built to be installed") << build << true << u"/usr/local"_s << false;
    // Root may write these, and still an installed program keeps out of them.
    QTest::newRow("/usr/bin") << u"/usr/bin"_s << false << u"/usr/local"_s << false;
    QTest::newRow("/usr/local/bin") << u"/usr/local/bin"_s << false << u"/usr/local"_s << false;
    QTest::newRow("/bin") << u"/bin"_s << false << QString() << false;
    QTest::newRow("/usr/bin, untidy") << u"/usr/lib/../bin/"_s << false << QString() << false;
    QTest::newRow("the build's install prefix") << places.filePath(u"opt/pelikard/bin"_s) << false
                                                << places.filePath(u"opt/pelikard"_s) << false;
    QTest::newRow("another prefix's bin")
        << places.filePath(u"opt/pelikard/bin"_s) << false << u"/usr/local"_s << true;
    QTest::newRow("folder gone") << places.filePath(u"gone"_s) << false << QString() << false;
}

void TestSettingsFiles::folderByInstallState()
{
    QFETCH(QString, folder);
    QFETCH(bool, builtInstalled);
    QFETCH(QString, installPrefix);
    QFETCH(bool, beside);
    QStandardPaths::setTestModeEnabled(true);
    const QString users = Settings::userFolder();
    QVERIFY(users.endsWith(u"/pelikard"_s));
    const Settings::ProgramPlace place{folder, builtInstalled, installPrefix};
    QCOMPARE(Settings::isInstalled(place), !beside && !folder.endsWith(u"gone"_s));
    QCOMPARE(Settings::folderFor(place), beside ? folder : users);
}

void TestSettingsFiles::folderNotWritable()
{
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir program;
    // An unpacked copy in a folder it may not write uses the user's folder.
    QVERIFY(QFile::setPermissions(program.path(), QFile::ReadOwner | QFile::ExeOwner));
    const QString chosen = Settings::folderFor({program.path(), false, QString()});
    QFile::setPermissions(program.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (QFileInfo(program.path()).isWritable() && chosen == program.path())
        QSKIP("this user may write any folder (root); the unprivileged run checks it");
    QCOMPARE(chosen, Settings::userFolder());
}

void TestSettingsFiles::saveMakesTheFolder()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"config/Orvelle Keyword Pelikard"_s);
    QVERIFY(Settings::save(folder, Settings::optionLines(true, true, 1), {u"term"_s}).isEmpty());
    QCOMPARE(Settings::load(folder).history, QStringList{u"term"_s});
    QCOMPARE(*Settings::load(folder).options.bandwidthIndex, 1);
}

QTEST_GUILESS_MAIN(TestSettingsFiles)
#include "tst_settingsfiles.moc"
