// The history file under trouble: a full disk in the middle of a store, files
// of every earlier layout, and files the program must not write.
#include "core/history/HistoryDatabase.h"
#include "core/history/HistoryStore.h"
#include "support/QuotaVfs.h"
#include "support/SmallDisk.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <sqlite3.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{

// Base time for runOf(), so a run's day number becomes a whole number of days after it.
const QDateTime firstDay = QDateTime(QDate(2025, 11, 3), QTime(8, 0), Qt::UTC);

// Each run lasts 40 seconds with fixed settings. Only the terms and the day vary, and pagesFailed
// keeps its default.
RunRecord runOf(const QString& terms, int day)
{
    RunRecord run;
    run.started = firstDay.addDays(day);
    run.ended = run.started.addSecs(40);
    run.source = u"local"_s;
    run.terms = terms;
    run.pauseMs = 1000;
    run.pagesLoaded = 3;
    run.outcome = u"finished"_s;
    return run;
}

QString textOf(HistoryDatabase& database, const char* sql)
{
    Sql::Statement query(database.connection(), sql);
    return query.step() == SQLITE_ROW ? query.text(0) : u"<none>"_s;
}

// Formats each phrase as "weight=shown" in the order the store returned them, so comparisons check
// order too.
QStringList linesOf(const QList<StoredPhrase>& phrases)
{
    QStringList lines;
    for (const StoredPhrase& phrase : phrases)
        lines.append(u"%1=%2"_s.arg(phrase.weight).arg(phrase.shown));
    return lines;
}

// Version 1 kept a row per phrase of a run, and each phrase as found and folded.
const char* const version1 =
    "CREATE TABLE phrase(id INTEGER PRIMARY KEY, folded TEXT UNIQUE NOT NULL, shown TEXT NOT NULL);"
    "CREATE TABLE run(id INTEGER PRIMARY KEY, started INTEGER NOT NULL, ended INTEGER NOT NULL,"
    " source TEXT NOT NULL, terms TEXT NOT NULL, pause_ms INTEGER NOT NULL,"
    " pages_loaded INTEGER NOT NULL, pages_failed INTEGER NOT NULL, outcome TEXT NOT NULL,"
    " complete INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX run_by_terms ON run(terms, started);"
    "CREATE INDEX run_by_start ON run(started);"
    "CREATE TABLE run_phrase(run_id INTEGER NOT NULL REFERENCES run(id) ON DELETE CASCADE,"
    " phrase_id INTEGER NOT NULL REFERENCES phrase(id), weight INTEGER NOT NULL,"
    " PRIMARY KEY(run_id, phrase_id)) WITHOUT ROWID;"
    "CREATE INDEX run_phrase_by_phrase ON run_phrase(phrase_id);"
    "INSERT INTO phrase VALUES(1, 'GARDEN HOSE', 'Garden hose'), (2, 'FIRE HOSE', 'fire hose'),"
    " (3, 'HOSE REEL', 'hose reel'), (4, 'ÉTÉ HOSE', 'été hose');"
    // Days 0 and 7 (1762156800000 is the first day at 08:00), and a run cut off.
    "INSERT INTO run VALUES(1, 1762156800000, 1762156840000, 'local', 'hose', 1000, 3, 0,"
    " 'finished', 1), (2, 1762761600000, 1762761640000, 'local', 'hose', 1000, 3, 1,"
    " 'finished', 1), (3, 1763366400000, 1763366400000, 'local', 'hose', 1000, 0, 0,"
    " 'stopped', 0);"
    "INSERT INTO run_phrase VALUES(1, 1, 40), (1, 2, 7), (1, 4, -2), (2, 1, 55), (2, 3, 9),"
    " (3, 2, 1);"
    "PRAGMA user_version=1;";

// Version 2 packed each run's weights, and kept each phrase once as found.
const char* const version2 =
    "CREATE TABLE phrase(id INTEGER PRIMARY KEY, shown TEXT NOT NULL UNIQUE COLLATE NOCASE);"
    "CREATE TABLE run(id INTEGER PRIMARY KEY, started INTEGER NOT NULL, ended INTEGER NOT NULL,"
    " source TEXT NOT NULL, terms TEXT NOT NULL, pause_ms INTEGER NOT NULL,"
    " pages_loaded INTEGER NOT NULL, pages_failed INTEGER NOT NULL, outcome TEXT NOT NULL,"
    " complete INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX run_by_terms ON run(terms, started);"
    "CREATE INDEX run_by_start ON run(started);"
    "CREATE TABLE run_weights(id INTEGER PRIMARY KEY,"
    " run_id INTEGER NOT NULL REFERENCES run(id) ON DELETE CASCADE,"
    " first_phrase INTEGER NOT NULL, count INTEGER NOT NULL, pairs BLOB NOT NULL,"
    " UNIQUE(run_id, first_phrase));"
    "INSERT INTO phrase VALUES(1, 'Garden hose'), (2, 'fire hose'), (3, 'hose reel'),"
    " (4, 'été hose');"
    "INSERT INTO run VALUES(1, 1762156800000, 1762156840000, 'local', 'hose', 1000, 3, 0,"
    " 'finished', 1), (2, 1762761600000, 1762761640000, 'local', 'hose', 1000, 3, 1,"
    " 'finished', 1), (3, 1763366400000, 1763366400000, 'local', 'hose', 1000, 0, 0,"
    " 'stopped', 0);"
    // Pairs: the id's step doubled with the weight's sign, then the weight's size.
    "INSERT INTO run_weights(run_id, first_phrase, count, pairs) VALUES"
    " (1, 1, 3, x'002802070502'), (2, 1, 2, x'00370409'), (3, 2, 1, x'0001');"
    "PRAGMA user_version=2;";

} // namespace

class TstHistoryFile : public QObject
{
    Q_OBJECT

private slots:
    // A null make means no file. An empty but non-null make means an empty file is written and no
    // SQL is run on it.
    void earlierLayouts_data()
    {
        QTest::addColumn<QByteArray>("make");
        QTest::addColumn<int>("runs");
        QTest::newRow("version 0: no file") << QByteArray() << 0;
        QTest::newRow("version 0: empty file") << QByteArray("") << 0;
        QTest::newRow("version 1 with runs") << QByteArray(version1) << 3;
        QTest::newRow("version 2 with runs") << QByteArray(version2) << 3;
    }

    void earlierLayouts()
    {
        QFETCH(QByteArray, make);
        QFETCH(int, runs);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"history.sqlite"_s);
        if (!make.isNull()) {
            QVERIFY(TestFiles::write(path, {}));
            // The file is written empty first and then filled by a separate raw connection, so the
            // earlier layout exists before HistoryDatabase sees it.
            if (!make.isEmpty()) {
                Sql::Connection raw;
                QVERIFY(raw.open(path) && raw.exec(make.constData()));
            }
        }

        HistoryDatabase database;
        const auto opening = database.open(path);
        QVERIFY2(opening.ok(), qPrintable(opening.reason));
        // After opening, every starting layout must be at the current version, intact, and free of
        // foreign key violations.
        QCOMPARE(textOf(database, "PRAGMA user_version").toInt(), HistoryDatabase::layoutVersion);
        QCOMPARE(textOf(database, "PRAGMA integrity_check"), u"ok"_s);
        QCOMPARE(textOf(database, "PRAGMA foreign_key_check"), u"<none>"_s);
        HistoryStore store(database);
        // The checks below show runs() lists the newest first. Index 0 is the cut-off run 3 and
        // index 2 is run 1, started on the first day.
        const auto stored = store.runs();
        QVERIFY2(stored.ok(), qPrintable(stored.error));
        QCOMPARE(stored.value.size(), runs);
        if (runs == 3) {
            // Every run and its phrases as they were, the cut-off one still cut off.
            QCOMPARE(stored.value.at(0).outcome, u"stopped"_s);
            QVERIFY(!stored.value.at(0).complete);
            QCOMPARE(stored.value.at(1).pagesFailed, 1);
            QCOMPARE(stored.value.at(2).started, firstDay);
            // Run 1's phrases come back heaviest first (40, 7, -2), with their shown spelling and
            // with the folded form kept for matching.
            QCOMPARE(linesOf(store.phrasesOf(1).value),
                     (QStringList{u"40=Garden hose"_s, u"7=fire hose"_s, u"-2=été hose"_s}));
            QCOMPARE(store.phrasesOf(1).value.first().folded, u"GARDEN HOSE"_s);
            QCOMPARE(linesOf(store.phrasesOf(3).value), QStringList{u"1=fire hose"_s});
            // Run 1 lists Garden hose, fire hose and été hose, while run 2 lists Garden hose and
            // hose reel. That gives one added phrase (hose reel), two gone (fire hose, été hose),
            // and Garden hose risen from 40 to 55.
            const auto changes = store.changes(1, 2);
            QVERIFY2(changes.ok(), qPrintable(changes.error));
            QCOMPARE(changes.value.added.size(), 1);
            QCOMPARE(changes.value.gone.size(), 2);
            QCOMPARE(changes.value.risen.first().shown, u"Garden hose"_s);
            // Garden hose appears only in runs 1 and 2, and the second point has weight 55, so the
            // trend goes oldest first.
            const auto trend = store.trend(u"GARDEN HOSE"_s, u"hose"_s);
            QCOMPARE(trend.value.size(), 2);
            QCOMPARE(trend.value.at(1).weight, 55);
        }
        // The brought-over file takes new runs, its phrases matched as before.
        const auto next =
            store.storeRun(runOf(u"hose"_s, 21), {u"GARDEN HOSE"_s, u"new hose"_s}, {60, 3});
        QVERIFY2(next.ok(), qPrintable(next.error));
        // With earlier runs, the folded "GARDEN HOSE" matches the stored phrase and keeps its old
        // spelling. With none, the phrase is stored as given.
        QCOMPARE(linesOf(store.phrasesOf(next.value).value),
                 (QStringList{runs ? u"60=Garden hose"_s : u"60=GARDEN HOSE"_s, u"3=new hose"_s}));
        // Pruning away the old runs drops the phrases only they listed.
        QVERIFY(store.prune(1).ok());
        // Only the new run's two phrases, Garden hose and new hose, remain in both phrase tables
        // after pruning.
        QCOMPARE(textOf(database, "SELECT count(*) FROM phrase_key").toInt(), 2);
        QCOMPARE(textOf(database, "SELECT sum(count) FROM phrase_text").toInt(), 2);
    }

    void earlierLayoutWithImpossibleValues_data()
    {
        QTest::addColumn<QByteArray>("make");
        QTest::addColumn<QByteArray>("change");
        QTest::addColumn<int>("version");
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<int>("rowCount");
        const QByteArray v1(version1), v2(version2);
        const QByteArray pairs("SELECT count(*) FROM run_phrase"),
            phrases("SELECT count(*) FROM phrase");
        // Each row breaks one value that the step to the next version must reject: text where a
        // number belongs, a value too large for 32 bits, two spellings equal apart from case, a
        // blob as a phrase, or a phrase id that is zero or negative.
        QTest::newRow("weight as text")
            << v1 << QByteArray("UPDATE run_phrase SET weight = 'heavy';") << 1 << pairs << 6;
        QTest::newRow("weight too large")
            << v1 << QByteArray("UPDATE run_phrase SET weight = 1 << 40;") << 1 << pairs << 6;
        QTest::newRow("two phrases alike")
            << v1 << QByteArray("UPDATE phrase SET shown = 'FIRE HOSE' WHERE id = 1;") << 1 << pairs
            << 6;
        QTest::newRow("version 2: phrase as a blob")
            << v2 << QByteArray("UPDATE phrase SET shown = x'00ff' WHERE id = 2;") << 2 << phrases
            << 4;
        QTest::newRow("version 2: phrase id 0")
            << v2 << QByteArray("UPDATE phrase SET id = 0 WHERE id = 4;") << 2 << phrases << 4;
        QTest::newRow("version 2: phrase id negative")
            << v2 << QByteArray("UPDATE phrase SET id = -9 WHERE id = 1;") << 2 << phrases << 4;
    }

    void earlierLayoutWithImpossibleValues()
    {
        QFETCH(QByteArray, make);
        QFETCH(QByteArray, change);
        QFETCH(int, version);
        QFETCH(QByteArray, rows);
        QFETCH(int, rowCount);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"history.sqlite"_s);
        {
            // The raw connection closes at the brace, before HistoryDatabase opens the file.
            Sql::Connection raw;
            QVERIFY(raw.open(path) && raw.exec(make.constData()) && raw.exec(change.constData()));
        }
        HistoryDatabase database;
        const auto opening = database.open(path);
        QCOMPARE(opening.refusal, HistoryDatabase::Refusal::Failed);
        // The reason must name the file and the version that the failed step was moving to.
        QVERIFY2(opening.reason.contains(path) &&
                     opening.reason.contains(u"version %1"_s.arg(version + 1)),
                 qPrintable(opening.reason));
        // Left at its version as it was, for a later version to try again.
        Sql::Connection raw;
        QVERIFY(raw.open(path));
        Sql::Statement stored(raw, "PRAGMA user_version");
        QVERIFY(stored.step() == SQLITE_ROW);
        // user_version is unchanged, and the row count checked next shows that no rows were
        // dropped.
        QCOMPARE(stored.integer(0), version);
        Sql::Statement left(raw, rows.constData());
        QVERIFY(left.step() == SQLITE_ROW);
        QCOMPARE(left.integer(0), rowCount);
    }

    void refusedWithoutWriting_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("refusal");
        QTest::newRow("newer version") << u"newer"_s << int(HistoryDatabase::Refusal::Newer);
        QTest::newRow("file read-only") << u"file"_s << int(HistoryDatabase::Refusal::ReadOnly);
        QTest::newRow("folder read-only") << u"folder"_s << int(HistoryDatabase::Refusal::ReadOnly);
    }

    void refusedWithoutWriting()
    {
        QFETCH(QString, how);
        QFETCH(int, refusal);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"history.sqlite"_s);
        {
            // A real file with one run is made and closed first, so the bytes compared afterwards
            // are those of a finished database.
            HistoryDatabase database;
            QVERIFY(database.open(path).ok());
            QVERIFY(HistoryStore(database).storeRun(runOf(u"t"_s, 0), {u"a"_s}, {1}).ok());
            // 99 is simply a version above layoutVersion.
            if (how == u"newer"_s)
                QVERIFY(database.connection().exec("PRAGMA user_version=99"));
        }
        // Gives the folder back its write permission on every exit, so QTemporaryDir can delete
        // the files inside it.
        const auto restore = qScopeGuard([&] {
            QFile::setPermissions(dir.path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        if (how != u"newer"_s) {
            // Permission bits do not stop root, so the refusal could not be tested.
            if (geteuid() == 0)
                QSKIP("root may write any file");
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
            if (how == u"folder"_s)
                QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        }
        // Read after the permissions change, so the comparison at the end shows the refused open
        // wrote nothing.
        const QByteArray bytes = TestFiles::read(path);

        HistoryDatabase database;
        const auto opening = database.open(path);
        QCOMPARE(int(opening.refusal), refusal);
        QVERIFY2(opening.reason.contains(path), qPrintable(opening.reason));
        QVERIFY2(opening.reason.contains(how == u"newer"_s ? u"newer version"_s
                                                           : u"may not be written"_s),
                 qPrintable(opening.reason));
        QVERIFY(!database.isOpen());
        // The file must be byte for byte as it was, not just readable.
        QCOMPARE(TestFiles::read(path), bytes);
    }

    void fullDiskWhileStoring()
    {
        QTemporaryDir mountPoint;
        // Mounts a 3 MB file system at the temporary folder. Where mounting is not possible, the
        // test is skipped with the disk's reason.
        SmallDisk disk(mountPoint.path(), "3m");
        if (!disk.mounted())
            QSKIP(disk.whyNot().constData());
        const QString path = QDir(mountPoint.path()).filePath(u"history.sqlite"_s);
        HistoryDatabase database;
        QVERIFY(database.open(path).ok());
        HistoryStore store(database);
        const qint64 first =
            store.storeRun(runOf(u"t"_s, 0), {u"kept"_s, u"also kept"_s}, {4, 2}).value;
        QVERIFY(first > 0);
        // Whatever else the disk holds, to be freed later.
        const QString other = QDir(mountPoint.path()).filePath(u"other files"_s);
        // A 1 MB file takes room now and is deleted later to free space.
        QVERIFY(TestFiles::write(other, QByteArray(1 << 20, 'x')));

        // Far more phrases than the disk holds.
        QStringList phrases;
        QList<qint32> weights;
        // About 80,000 phrases of some 55 characters each, far more than 3 MB holds.
        for (int i = 0; i < 80000; ++i) {
            phrases.append(u"a phrase long enough to fill the disk soon, number %1"_s.arg(i));
            weights.append(i);
        }
        const auto full = store.storeRun(runOf(u"t"_s, 1), phrases, weights);
        QVERIFY(!full.ok());
        QVERIFY2(full.error.contains(path), qPrintable(full.error));
        QVERIFY2(full.error.contains(u"full"_s), qPrintable(full.error));

        // The failed store must leave the database intact, with the earlier run and its phrases
        // unchanged.
        QCOMPARE(textOf(database, "PRAGMA integrity_check"), u"ok"_s);
        QCOMPARE(store.runs().value.size(), 1);
        QCOMPARE(linesOf(store.phrasesOf(first).value),
                 (QStringList{u"4=kept"_s, u"2=also kept"_s}));

        // With room again, the next store goes in.
        QVERIFY(QFile::remove(other));
        // Cut to 5,000 so the second store fits in the space freed.
        phrases.resize(5000);
        weights.resize(5000);
        const auto next = store.storeRun(runOf(u"t"_s, 2), phrases, weights);
        QVERIFY2(next.ok(), qPrintable(next.error));
        QCOMPARE(store.phrasesOf(next.value).value.size(), 5000);
        // Closing and reopening checks the file on disk, not just the open connection's view of
        // it.
        database.close();
        QVERIFY(database.open(path).ok());
        QCOMPARE(textOf(database, "PRAGMA integrity_check"), u"ok"_s);
        QCOMPARE(HistoryStore(database).runs().value.size(), 2);
    }

    // The same without a mount, so it runs everywhere: SQLite's files on a
    // disk that fills up after a given number of bytes, early or late in the store.
    void diskFillsWhileStoring_data()
    {
        QTest::addColumn<long long>("room");
        QTest::newRow("full from the start") << 0LL;
        QTest::newRow("full after a few pages") << 20'000LL;
        QTest::newRow("full in the middle") << 150'000LL;
    }

    void diskFillsWhileStoring()
    {
        QFETCH(long long, room);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"history.sqlite"_s);
        // Must be registered before the database opens so that SQLite's writes go through the
        // quota.
        QuotaVfs disk;
        // The store's writes then pass through this file system.
        QVERIFY(disk.registered());
        HistoryDatabase database;
        QVERIFY(database.open(path).ok());
        HistoryStore store(database);
        const qint64 first =
            store.storeRun(runOf(u"t"_s, 0), {u"kept"_s, u"also kept"_s}, {4, 2}).value;
        QVERIFY(first > 0);

        QStringList phrases;
        QList<qint32> weights;
        for (int i = 0; i < 8000; ++i) {
            phrases.append(u"a phrase long enough to fill the disk soon, number %1"_s.arg(i));
            weights.append(i);
        }
        // room counts the bytes accepted before writes are refused. Zero refuses the very first
        // write.
        disk.fillAfter(room);
        const auto full = store.storeRun(runOf(u"t"_s, 1), phrases, weights);
        // Ensures that the quota was actually hit, so the failure comes from a full disk.
        QVERIFY(disk.refusedWrites() > 0);
        QVERIFY(!full.ok());
        // The path appears here in native separators, unlike fullDiskWhileStoring, which checks it
        // as given.
        QVERIFY2(full.error.contains(QDir::toNativeSeparators(path)), qPrintable(full.error));
        QVERIFY2(full.error.contains(u"full"_s), qPrintable(full.error));
        QCOMPARE(textOf(database, "PRAGMA integrity_check"), u"ok"_s);
        QCOMPARE(store.runs().value.size(), 1);
        QCOMPARE(linesOf(store.phrasesOf(first).value),
                 (QStringList{u"4=kept"_s, u"2=also kept"_s}));

        // Lifts the quota, and the same 8,000 phrases that failed now go in whole.
        disk.makeRoom();
        const auto next = store.storeRun(runOf(u"t"_s, 2), phrases, weights);
        QVERIFY2(next.ok(), qPrintable(next.error));
        QCOMPARE(store.phrasesOf(next.value).value.size(), phrases.size());
        database.close();
        QVERIFY(database.open(path).ok());
        QCOMPARE(textOf(database, "PRAGMA integrity_check"), u"ok"_s);
        QCOMPARE(HistoryStore(database).runs().value.size(), 2);
    }

    void garbageSetAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text") << QByteArray("weight,phrase\n1,a\n");
        // The header text without its terminating byte, and a page of zeros, are both files that
        // are not a database.
        QTest::newRow("half a header") << QByteArray("SQLite format 3");
        QTest::newRow("zeros") << QByteArray(4096, '\0');
    }

    void garbageSetAside()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"history.sqlite"_s);
        QVERIFY(TestFiles::write(path, bytes));
        HistoryDatabase database;
        const auto opening = database.open(path);
        QVERIFY(!opening.ok());
        QVERIFY2(opening.reason.contains(path), qPrintable(opening.reason));
        // Moves the unreadable file aside under a new name starting with ".unreadable-". Its bytes
        // stay untouched there, and the path is left free.
        const QString aside = HistoryDatabase::setAside(path);
        QVERIFY(aside.startsWith(path + u".unreadable-"_s));
        QCOMPARE(TestFiles::read(aside), bytes);
        // With the old file moved away, opening creates a fresh database that accepts a run.
        QVERIFY2(database.open(path).ok(), qPrintable(database.open(path).reason));
        QVERIFY(HistoryStore(database).storeRun(runOf(u"t"_s, 0), {u"a"_s}, {1}).ok());
    }
};

QTEST_GUILESS_MAIN(TstHistoryFile)
#include "tst_historyfile.moc"
