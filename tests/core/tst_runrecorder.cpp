/*
 * Tests RunRecorder, which stores a run record and its grid rows in an SQLite history file and
 * reports each outcome by signal. stored carries the new run's id and a summary, notStored carries
 * a reason, and setAside reports that an unreadable file was moved out of the way. After each
 * store the tests open the same file through HistoryDatabase and HistoryStore to check what was
 * written. freshPath() gives each case its own file in one temporary folder.
 */
#include "core/history/HistoryDatabase.h"
#include "core/history/HistoryStore.h"
#include "core/history/RunRecorder.h"
#include "support/HistoryDump.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{

RunRecord runOf(const QString& terms, int minute)
{
    RunRecord run;
    // The minute gives each run its own start, 30 seconds long; the other values are fixed so the
    // stored run can be checked.
    run.started = QDateTime(QDate(2026, 5, 4), QTime(10, minute), Qt::UTC);
    run.ended = run.started.addSecs(30);
    run.source = u"built-in"_s;
    run.terms = terms;
    run.pauseMs = 1000;
    run.pagesLoaded = 3;
    run.pagesFailed = 1;
    run.outcome = u"finished"_s;
    return run;
}

GridRows rowsOf(const QStringList& lines)
{
    return GridRows::fromLines(lines);
}

} // namespace

// The recorder stores on its own thread, in order, without holding up its
// caller, and says why when it cannot.
class TstRunRecorder : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so every file made in it stays until all tests end.
    QTemporaryDir m_dir;
    int m_files = 0;
    // The counter gives each call a new name, so no test reads another's database.
    QString freshPath() { return m_dir.filePath(u"history-%1.sqlite"_s.arg(++m_files)); }

private slots:
    void storesInOrderWithWhatChanged()
    {
        const QString path = freshPath();
        RunRecorder recorder(path);
        QSignalSpy stored(&recorder, &RunRecorder::stored);
        QSignalSpy notStored(&recorder, &RunRecorder::notStored);
        recorder.store(runOf(u"tea"_s, 0), rowsOf({u"90=green tea"_s, u"40=black tea"_s,
                                                   u"10=tea cups"_s, u"x=no weight"_s}));
        recorder.store(runOf(u"car"_s, 1), rowsOf({u"70=red car"_s, u"bare line"_s}));
        // Against the first tea run, green tea rose from 90 to 95, black tea fell from 40 to 20,
        // tea pot is new, "no weight" is gone and tea cups did not change, which gives the summary
        // below.
        recorder.store(runOf(u"tea"_s, 2), rowsOf({u"95=green tea"_s, u"20=black tea"_s,
                                                   u"5=tea pot"_s, u"10=tea cups"_s}));
        // Storing happens later, off the caller's path, so the test waits up to 30 seconds for all
        // three signals.
        QTRY_COMPARE_WITH_TIMEOUT(stored.size(), 3, 30'000);
        QCOMPARE(notStored.size(), 0);
        QVERIFY(!recorder.isBusy());

        // A stored signal carries the run's id first and its summary second; the ids rise in the
        // order store() was called.
        const qint64 first = stored.at(0).at(0).toLongLong();
        const qint64 second = stored.at(1).at(0).toLongLong();
        const qint64 third = stored.at(2).at(0).toLongLong();
        QVERIFY(first < second && second < third);
        QCOMPARE(stored.at(0).at(1).toString(), u"tea: 4 phrases, the first run of these terms"_s);
        QCOMPARE(stored.at(1).at(1).toString(), u"car: 2 phrases, the first run of these terms"_s);
        // The summary names the earlier run's start in local time.
        const QString since =
            runOf(u"tea"_s, 0).started.toLocalTime().toString(u"yyyy-MM-dd HH:mm"_s);
        QCOMPARE(stored.at(2).at(1).toString(),
                 u"tea: 1 new, 1 gone, 1 risen, 1 fallen since "_s + since);

        HistoryDatabase database;
        QVERIFY(database.open(path).ok());
        HistoryStore store(database);
        const auto runs = store.runs();
        QVERIFY2(runs.ok(), qPrintable(runs.error));
        QCOMPARE(runs.value.size(), 3);
        // Among three runs the car run, stored second, is in the middle.
        const RunRecord& car = runs.value.at(1);
        QCOMPARE(car.id, second);
        QCOMPARE(car.terms, u"car"_s);
        QCOMPARE(car.source, u"built-in"_s);
        QCOMPARE(car.pagesLoaded, 3);
        QCOMPARE(car.pagesFailed, 1);
        QCOMPARE(car.outcome, u"finished"_s);
        QVERIFY(car.complete);
        // As pelikard-cli reads its lines: a weight that is no number, or none, is 0.
        QCOMPARE(HistoryDump::storedOf(store, second),
                 (QStringList{u"70=red car"_s, u"0=bare line"_s}));
        QCOMPARE(HistoryDump::storedOf(store, first),
                 (QStringList{u"90=green tea"_s, u"40=black tea"_s, u"10=tea cups"_s,
                              u"0=no weight"_s}));
    }

    // The caller hands over 300,000 phrases and goes on while the store, held
    // up here by another program's write, has not even begun.
    void storeDoesNotHoldUpTheCaller()
    {
        const QString path = freshPath();
        // A second connection to the same file; BEGIN IMMEDIATE takes the write lock, so the
        // recorder cannot write until COMMIT.
        HistoryDatabase other;
        QVERIFY(other.open(path).ok());
        QStringList lines;
        constexpr int phrases = 300'000;
        lines.reserve(phrases);
        for (int i = 0; i < phrases; ++i)
            lines.append(u"%1=phrase number %2"_s.arg(i % 1000).arg(i));
        const GridRows rows = rowsOf(lines);
        lines.clear();

        RunRecorder recorder(path);
        QSignalSpy stored(&recorder, &RunRecorder::stored);
        QSignalSpy notStored(&recorder, &RunRecorder::notStored);
        QVERIFY(other.connection().exec("BEGIN IMMEDIATE"));
        QElapsedTimer call;
        call.start();
        recorder.store(runOf(u"large"_s, 0), rows);
        const qint64 callMs = call.elapsed();
        // The recorder is still busy while it waits for the lock the other connection holds.
        QVERIFY(recorder.isBusy());
        QVERIFY(other.connection().exec("COMMIT"));
        // Either signal ends the wait; a notStored instead of stored fails below and shows its
        // reason.
        QTRY_COMPARE_WITH_TIMEOUT(stored.size() + notStored.size(), 1, 240'000);
        QVERIFY2(notStored.isEmpty(), qPrintable(notStored.value(0).value(0).toString()));
        const qint64 storeMs = call.elapsed();
        qInfo("handing over took %lld ms, the store %lld ms", callMs, storeMs);
        // Handing over must return before the store completes.
        QVERIFY(callMs < storeMs);

        HistoryStore store(other);
        QCOMPARE(store.phrasesOf(stored.at(0).at(0).toLongLong()).value.size(), phrases);
    }

    // Closing (the program's exit) finishes every store handed over: both
    // runs whole in the file, none cut off.
    void closeFinishesTheStores()
    {
        const QString path = freshPath();
        QStringList lines;
        for (int i = 0; i < 50'000; ++i)
            lines.append(u"%1=closing phrase %2"_s.arg(i).arg(i));
        {
            RunRecorder recorder(path);
            recorder.store(runOf(u"first"_s, 0), rowsOf(lines));
            recorder.store(runOf(u"second"_s, 1), rowsOf(lines.mid(0, 10)));
        }
        HistoryDatabase database;
        QVERIFY(database.open(path).ok());
        HistoryStore store(database);
        const auto runs = store.runs();
        // runs() lists the later run first here: index 0 is the second store with 10 phrases and
        // index 1 the first with 50,000.
        QCOMPARE(runs.value.size(), 2);
        QVERIFY(runs.value.at(0).complete && runs.value.at(1).complete);
        QCOMPARE(store.phrasesOf(runs.value.at(1).id).value.size(), 50'000);
        QCOMPARE(store.phrasesOf(runs.value.at(0).id).value.size(), 10);
    }

    void fileThatCannotTakeTheRun_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("reason");
        // Only the garbage file is moved aside and replaced; the other kinds end in notStored.
        QTest::newRow("garbage: set aside, a new file keeps the run")
            << u"garbage"_s << true << u"it is not a history file"_s;
        QTest::newRow("read-only")
            << u"read-only"_s << false << u"it or its folder may not be written"_s;
        QTest::newRow("written by a newer version")
            << u"newer"_s << false << u"it was written by a newer version of the program"_s;
        QTest::newRow("a folder in its place") << u"folder"_s << false << u"cannot be used"_s;
    }

    void fileThatCannotTakeTheRun()
    {
        QFETCH(QString, kind);
        QFETCH(bool, kept);
        QFETCH(QString, reason);
        const QString path = freshPath();
        if (kind == u"garbage"_s) {
            // 8192 bytes of 'x' is a file that exists but is no history file.
            QVERIFY(TestFiles::write(path, QByteArray(8192, 'x')));
        } else if (kind == u"folder"_s) {
            QVERIFY(QDir().mkpath(path));
        } else {
            HistoryDatabase database;
            QVERIFY(database.open(path).ok());
            if (kind == u"newer"_s)
                QVERIFY(database.connection().exec("PRAGMA user_version=99"));
            database.close();
            if (kind == u"read-only"_s) {
                // A root process can write a read-only file, so that case cannot be tested as
                // root.
                if (geteuid() == 0)
                    QSKIP("root may write any file");
                QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
            }
        }
        // The bytes before the store, for checking that the file was moved or left unchanged; a
        // folder has none.
        const QByteArray before = QFileInfo(path).isFile() ? TestFiles::read(path) : QByteArray();

        RunRecorder recorder(path);
        QSignalSpy stored(&recorder, &RunRecorder::stored);
        QSignalSpy notStored(&recorder, &RunRecorder::notStored);
        QSignalSpy setAside(&recorder, &RunRecorder::setAside);
        recorder.store(runOf(u"tea"_s, 0), rowsOf({u"9=tea"_s}));
        QTRY_COMPARE_WITH_TIMEOUT(stored.size() + notStored.size(), 1, 30'000);
        // Messages name the file in quotes with native separators.
        const QString named = u'"' + QDir::toNativeSeparators(path) + u'"';
        if (kept) {
            QCOMPARE(stored.size(), 1);
            QCOMPARE(setAside.size(), 1);
            const QString said = setAside.at(0).at(0).toString();
            QVERIFY2(said.contains(named) && said.contains(reason), qPrintable(said));
            QDir dir(QFileInfo(path).absolutePath());
            // The set-aside copy keeps the file's name with ".unreadable-" and more after it, and
            // it must hold the same bytes as before.
            const QStringList aside =
                dir.entryList({QFileInfo(path).fileName() + u".unreadable-*"_s}, QDir::Files);
            QCOMPARE(aside.size(), 1);
            QVERIFY2(said.contains(dir.filePath(aside.first())), qPrintable(said));
            QCOMPARE(TestFiles::read(dir.filePath(aside.first())), before);
            return;
        }
        QCOMPARE(notStored.size(), 1);
        QCOMPARE(setAside.size(), 0);
        const QString said = notStored.at(0).at(0).toString();
        QVERIFY2(said.contains(named) && said.contains(reason), qPrintable(said));
        // Nothing was written over.
        if (QFileInfo(path).isFile())
            QCOMPARE(TestFiles::read(path), before);
    }
};

QTEST_GUILESS_MAIN(TstRunRecorder)
#include "tst_runrecorder.moc"
