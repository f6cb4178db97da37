#include "core/feeds/SourcesFile.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{

const QString wiki = u"https://en.example.org/w/api.php?action=opensearch&search={searchTerms}"_s;

SourceList someSources()
{
    SourceList sources;
    ExpansionChoice builtIn;
    builtIn.sets = {Expansions::Set::Digits};
    sources.setBuiltInExpansions(builtIn);
    ExpansionChoice wide;
    wide.sets = {Expansions::Set::Questions, Expansions::Set::AToZ};
    wide.userPatterns = {u"best {term}"_s, u"{term} für"_s};
    [&] {
        QVERIFY(sources.add({u"Wiki"_s, wiki, wide, 2, 50}));
        QVERIFY(
            sources.add({u"Shop"_s, u"https://shop.example/ac?q={searchTerms}&n={count?}"_s, {}}));
        QVERIFY(sources.choose(1));
    }();
    return sources;
}

} // namespace

// The list of sources a user keeps, and its file beside the options file.
class TestSourcesFile : public QObject
{
    Q_OBJECT
private slots:
    void listRefuses_data();
    void listRefuses();
    void builtInStaysFirst();
    void reachRefused_data();
    void reachRefused();
    void choiceFollowsRemoval();

    void roundTrip();
    void missingFileIsTheBuiltInService();
    void fileWithoutTheBuiltInServiceGetsIt();
    void unreadableFileIsSetAside_data();
    void unreadableFileIsSetAside();
    void writeFailureKeepsTheOld_data();
    void writeFailureKeepsTheOld();
};

void TestSourcesFile::listRefuses_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<QString>("reason");
    QTest::newRow("blank name") << u"  "_s << wiki << u"needs a name"_s;
    QTest::newRow("name taken") << u" wiki "_s << wiki << u"already a source named \"Wiki\""_s;
    QTest::newRow("built-in name") << u"BUILT-IN SERVICE"_s << wiki << u"already a source"_s;
    QTest::newRow("no template") << u"New"_s << u""_s << u"needs a template"_s;
    QTest::newRow("relative template") << u"New"_s << u"/s?q={searchTerms}"_s << u"relative"_s;
    QTest::newRow("no searchTerms")
        << u"New"_s << u"https://e.org/?q=x"_s << u"\"New\": the template has no {searchTerms}"_s;
    QTest::newRow("ftp") << u"New"_s << u"ftp://e.org/{searchTerms}"_s << u"\"ftp\""_s;
}

void TestSourcesFile::listRefuses()
{
    QFETCH(QString, name);
    QFETCH(QString, templateText);
    QFETCH(QString, reason);
    SourceList sources = someSources();
    const SourceList before = sources;
    QString why;
    QVERIFY(!sources.add({name, templateText, {}}, &why));
    QVERIFY2(why.contains(reason), qPrintable(why));
    QVERIFY(!sources.replace(2, {name, templateText, {}}, &why));
    QCOMPARE(sources, before);
}

void TestSourcesFile::builtInStaysFirst()
{
    SourceList sources = someSources();
    QCOMPARE(sources.count(), 3);
    QVERIFY(sources.builtIn().isBuiltIn());
    QCOMPARE(sources.builtIn().name, SourceList::builtInName());
    QVERIFY(!sources.builtIn().feed());
    QVERIFY(!sources.remove(0));
    QString why;
    QVERIFY(!sources.replace(0, {u"X"_s, wiki, {}}, &why));
    QVERIFY(why.contains(u"built-in"_s));
    // A source may keep its own name when replaced, spelled anew.
    QVERIFY(sources.replace(1, {u"WIKI"_s, wiki, {}}, &why));
    QCOMPARE(sources.at(1).name, u"WIKI"_s);
    QVERIFY(sources.remove(1));
    QCOMPARE(sources.indexOf(u"shop"), 1);
    QCOMPARE(sources.indexOf(u"wiki"), -1);
    const auto feed = sources.at(1).feed();
    QVERIFY(feed);
    QCOMPARE(feed->fill(u"a"), u"https://shop.example/ac?q=a&n="_s);
}

void TestSourcesFile::reachRefused_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("reason");
    QTest::newRow("depth 0") << 0 << 200 << u"depth must be 1 or 2, not 0"_s;
    QTest::newRow("depth 3") << 3 << 200 << u"depth must be 1 or 2, not 3"_s;
    QTest::newRow("no requests") << 1 << 0 << u"request limit must be from 1 to 10000, not 0"_s;
    QTest::newRow("too many") << 2 << 10'001 << u"not 10001"_s;
}

void TestSourcesFile::reachRefused()
{
    QFETCH(int, depth);
    QFETCH(int, limit);
    QFETCH(QString, reason);
    SourceList sources = someSources();
    const SourceList before = sources;
    QString why;
    QVERIFY(!sources.setReach(0, {}, depth, limit, &why));
    QVERIFY2(why.contains(reason), qPrintable(why));
    QVERIFY(!sources.add({u"New"_s, wiki, {}, depth, limit}, &why));
    QVERIFY2(why.contains(reason), qPrintable(why));
    QCOMPARE(sources, before);
    // As a file: the whole file is refused, as for any other fault.
    QJsonObject root = QJsonDocument::fromJson(SourcesFile::encode(sources)).object();
    QJsonArray list = root.value(u"sources"_s).toArray();
    QJsonObject feed = list.at(1).toObject();
    feed.insert(u"depth"_s, depth);
    feed.insert(u"requestLimit"_s, limit);
    list.replace(1, feed);
    root.insert(u"sources"_s, list);
    const QByteArray bytes = QJsonDocument(root).toJson();
    QVERIFY(!SourcesFile::parse(bytes, &why));
    QVERIFY2(why.contains(reason), qPrintable(why));
}

void TestSourcesFile::choiceFollowsRemoval()
{
    SourceList sources = someSources();
    QCOMPARE(sources.chosen().name, u"Wiki"_s);
    QVERIFY(!sources.choose(3));
    QVERIFY(sources.choose(2));
    QVERIFY(sources.remove(1));
    QCOMPARE(sources.chosen().name, u"Shop"_s);
    QVERIFY(sources.remove(1));
    QVERIFY(sources.chosen().isBuiltIn());
    // A chosen name the file does not hold chooses the built-in service.
    const auto parsed = SourcesFile::parse(R"({"sources":[],"chosen":"Gone"})");
    QVERIFY(parsed);
    QCOMPARE(parsed->chosenIndex(), 0);
}

void TestSourcesFile::roundTrip()
{
    QTemporaryDir dir;
    // The user's configuration folder may not be there yet.
    const QString folder = dir.filePath(u"config/pelikard"_s);
    const SourceList sources = someSources();
    QVERIFY(!SourcesFile::write(folder, sources));
    const QString path = QDir(folder).filePath(u"okw_sources.json"_s);
    const QJsonObject written = QJsonDocument::fromJson(TestFiles::read(path)).object();
    QCOMPARE(written.value(u"format"_s).toInt(), 1);
    QCOMPARE(written.value(u"sources"_s).toArray().size(), 3);

    const SourcesFile::ReadResult read = SourcesFile::read(folder);
    QVERIFY(!read.failure);
    QCOMPARE(read.sources, sources);
    QCOMPARE(read.sources.at(1).expansions.userPatterns.last(), u"{term} für"_s);
    QCOMPARE(read.sources.at(1).depth, 2);
    QCOMPARE(read.sources.at(1).requestLimit, 50);
    QCOMPARE(read.sources.chosen().name, u"Wiki"_s);
    QCOMPARE(written.value(u"chosen"_s).toString(), u"Wiki"_s);
    QVERIFY(SourcesFile::warning(read).isEmpty());
    // Written again, byte for byte the same.
    const QByteArray first = TestFiles::read(path);
    QVERIFY(!SourcesFile::write(folder, read.sources));
    QCOMPARE(TestFiles::read(path), first);
}

void TestSourcesFile::missingFileIsTheBuiltInService()
{
    QTemporaryDir dir;
    const SourcesFile::ReadResult read = SourcesFile::read(dir.path());
    QVERIFY(!read.failure);
    QCOMPARE(read.sources, SourceList());
    QCOMPARE(read.sources.builtIn().expansions, ExpansionChoice());
    QVERIFY(QDir(dir.path()).isEmpty());
}

void TestSourcesFile::fileWithoutTheBuiltInServiceGetsIt()
{
    // Written by hand: no built-in entry, or one after a feed; sets and patterns left out.
    const auto parsed = SourcesFile::parse(R"({"sources":[
        {"name":"Wiki","template":"https://en.example.org/w/api.php?action=opensearch&search={searchTerms}"},
        {"builtIn":true,"name":"whatever","expansions":["questions"]}]})");
    QVERIFY(parsed);
    QCOMPARE(parsed->count(), 2);
    QCOMPARE(parsed->builtIn().name, SourceList::builtInName());
    QCOMPARE(parsed->builtIn().expansions.sets, QList{Expansions::Set::Questions});
    QCOMPARE(parsed->at(1).name, u"Wiki"_s);
    QCOMPARE(parsed->at(1).expansions, ExpansionChoice());
    QCOMPARE(parsed->at(1).depth, 1);
    QCOMPARE(parsed->at(1).requestLimit, QueryPlanner::defaultLimit);
    QVERIFY(parsed->chosen().isBuiltIn());
}

void TestSourcesFile::unreadableFileIsSetAside_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not JSON") << QByteArray("name=Wiki\n") << u"not JSON"_s;
    QTest::newRow("cut short") << QByteArray(R"({"sources":[{"name":"Wiki",)") << u"not JSON"_s;
    QTest::newRow("no sources") << QByteArray(R"({"feeds":[]})") << u"no \"sources\" array"_s;
    QTest::newRow("array at the top") << QByteArray("[]") << u"no \"sources\" array"_s;
    QTest::newRow("newer format") << QByteArray(R"({"format":2,"sources":[]})")
                                  << u"another format"_s;
    QTest::newRow("source not an object")
        << QByteArray(R"({"sources":["Wiki"]})") << u"source 1: not an object"_s;
    QTest::newRow("no template") << QByteArray(R"({"sources":[{"name":"Wiki"}]})")
                                 << u"source 1: no \"name\" or no \"template\""_s;
    QTest::newRow("template refused")
        << QByteArray(R"({"sources":[{"name":"A","template":"gopher://e.org/{searchTerms}"}]})")
        << u"source 1: the source \"A\": the template's scheme \"gopher\""_s;
    QTest::newRow("repeated name")
        << QByteArray(R"({"sources":[{"name":"A","template":"https://e.org/{searchTerms}"},)"
                      R"({"name":"a","template":"https://f.org/{searchTerms}"}]})")
        << u"source 2: there is already a source named \"A\""_s;
    QTest::newRow("second built-in")
        << QByteArray(R"({"sources":[{"builtIn":true},{"builtIn":true}]})")
        << u"source 2: a second built-in service"_s;
    QTest::newRow("unknown set")
        << QByteArray(R"({"sources":[{"builtIn":true,"expansions":["az","emoji"]}]})")
        << u"\"emoji\" is not a set of expansions"_s;
    QTest::newRow("pattern without term")
        << QByteArray(R"({"sources":[{"builtIn":true,"patterns":["cheap"]}]})")
        << u"\"cheap\" is not a pattern with {term}"_s;
    QTest::newRow("over 1 MiB") << QByteArray(SourcesFile::maxBytes + 1, ' ')
                                << u"larger than 1 MiB"_s;
    QTest::newRow("no permission to read (as user)") << QByteArray() << u"Permission denied"_s;
}

void TestSourcesFile::unreadableFileIsSetAside()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"okw_sources.json"_s);
    const bool denied = reason == u"Permission denied";
    if (denied) {
        if (geteuid() == 0)
            QSKIP("root may read any file; the test script runs this as an ordinary user");
        bytes = SourcesFile::encode(someSources());
    }
    QVERIFY(TestFiles::write(path, bytes));
    if (denied)
        QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));

    const SourcesFile::ReadResult read = SourcesFile::read(dir.path());
    QVERIFY(read.failure);
    QCOMPARE(read.failure->path, path);
    QVERIFY2(read.failure->reason.contains(reason), qPrintable(read.failure->reason));
    QCOMPARE(read.sources, SourceList());
    // Moved aside whole, so the next save cannot overwrite it.
    QVERIFY(!QFile::exists(path));
    QVERIFY(read.setAsideTo.startsWith(path + u".unreadable-"_s));
    if (denied)
        QVERIFY(QFile::setPermissions(read.setAsideTo, QFile::ReadOwner | QFile::WriteOwner));
    QCOMPARE(TestFiles::read(read.setAsideTo), bytes);
    const QString warning = SourcesFile::warning(read);
    QVERIFY2(warning.contains(path) && warning.contains(read.setAsideTo) &&
                 warning.contains(read.failure->reason),
             qPrintable(warning));
    // The next read starts afresh without a word.
    QVERIFY(!SourcesFile::read(dir.path()).failure);
}

void TestSourcesFile::writeFailureKeepsTheOld_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a folder in the way") << u"folder"_s << u"Is a directory"_s;
    QTest::newRow("folder cannot be made") << u"file as folder"_s << u"could not be created"_s;
    QTest::newRow("read-only folder (as user)") << u"read-only"_s << u"Permission denied"_s;
}

void TestSourcesFile::writeFailureKeepsTheOld()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString folder = dir.path();
    const QString path = dir.filePath(u"okw_sources.json"_s);
    QString failedPath = path;
    if (kind == u"folder") {
        QVERIFY(QDir(folder).mkdir(u"okw_sources.json"_s));
    } else if (kind == u"file as folder") {
        QVERIFY(TestFiles::write(dir.filePath(u"plain"_s), "x"));
        folder = dir.filePath(u"plain/sub"_s);
        failedPath = folder;
    } else {
        if (geteuid() == 0)
            QSKIP("root may write anywhere; the test script runs this as an ordinary user");
        QVERIFY(!SourcesFile::write(folder, SourceList()));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }
    const QByteArray before = TestFiles::read(path);
    const auto failure = SourcesFile::write(folder, someSources());
    if (kind == u"read-only")
        QVERIFY(
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(failure);
    QCOMPARE(failure->path, failedPath);
    QVERIFY2(failure->reason.contains(reason), qPrintable(failure->reason));
    QCOMPARE(TestFiles::read(path), before);
}

QTEST_GUILESS_MAIN(TestSourcesFile)
#include "tst_sourcesfile.moc"
