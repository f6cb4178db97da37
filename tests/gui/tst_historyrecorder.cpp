/*
 * Checks that each research the main window ends is written to the shared history file as a run
 * with its phrases, read back through HistoryDatabase and HistoryStore and compared with the grid.
 * A local SuggestionSite, set up once, serves the result pages and sub-pages, one of which never
 * answers so that Reset or a new research can cut in. Each test starts from a removed history
 * file, a fresh settings folder and new windows. The cases cover failed pages, the storing switch
 * kept in the remember file, a file that is no database, a file that cannot be written, and a
 * write lock shared with the command-line program.
 */
#include "core/history/HistoryDatabase.h"
#include "core/history/HistoryFile.h"
#include "core/history/HistoryStore.h"
#include "core/history/HistorySummary.h"
#include "core/results/GridLine.h"
#include "core/results/GridTable.h"
#include "core/results/Weight.h"
#include "core/settings/RememberFile.h"
#include "gui/history/HistoryTool.h"
#include "gui/history/HistoryWindow.h"
#include "gui/main/HistoryRecorder.h"
#include "gui/windows/Windows.h"
#include "support/CliRun.h"
#include "support/GuiTestMain.h"
#include "support/SuggestionSite.h"
#include "support/TestFiles.h"
#include "support/WindowStart.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <algorithm>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{

// "weight=phrase" as the history gives the phrases of a run, in order.
QStringList storedLines(HistoryStore& store, qint64 runId)
{
    QStringList lines;
    // Sorting the lines lets the comparison ignore the order in which phrases were stored.
    const auto phrases = store.phrasesOf(runId);
    for (const StoredPhrase& phrase : phrases.value)
        lines.append(QString::number(phrase.weight) + u'=' + phrase.shown);
    lines.sort();
    return lines;
}

// The grid's lines as the history keeps them: a weight that is no number is 0.
QStringList gridAsStored(const GridTable& grid)
{
    QStringList lines;
    for (const QString& line : grid.lines())
        lines.append(QString::number(parseWeight(GridLine::weight(line)).value_or(0)) + u'=' +
                     GridLine::phrase(line).toString());
    lines.sort();
    return lines;
}

void removeHistory()
{
    // The database file and its -wal and -shm side files are each made writable again, then
    // removed.
    const QString path = HistoryFile::path();
    for (const QString& suffix : {u""_s, u"-wal"_s, u"-shm"_s}) {
        QFile::setPermissions(path + suffix, QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(path + suffix);
    }
}

} // namespace

// Every research of the window that ends is kept in the history file the
// command line shares, stored beside the window, never at the cost of the research.
class TestHistoryRecorder : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void researchKept_data();
    void researchKept();
    void failedResultPageKeepsNothing();
    void researchLeftForAnother();
    void storingTurnedOff();
    void badFileSetAside();
    void fileThatCannotTakeRuns_data();
    void fileThatCannotTakeRuns();
    void windowAndCommandLineAtOnce();

private:
    void start(const QString& term)
    {
        // Sets the term and clicks BitBtn1 without waiting; research() adds the wait.
        form->findChild<QComboBox*>(u"ComboBox1"_s)->setEditText(term);
        QTest::mouseClick(form->findChild<QPushButton*>(u"BitBtn1"_s), Qt::LeftButton);
    }
    bool idle() const
    {
        // The window counts as idle once BitBtn1 is no longer hidden and the form is still
        // visible.
        return !form->findChild<QPushButton*>(u"BitBtn1"_s)->isHidden() && form->isVisible();
    }
    [[nodiscard]] bool research(const QString& term)
    {
        start(term);
        // Waits up to 30 seconds for idle and returns false on timeout, which callers must check.
        return QTest::qWaitFor([this] { return idle(); }, 30'000);
    }
    void trigger(const char* name)
    {
        QAction* action = form->findChild<QAction*>(QString::fromLatin1(name));
        // QVERIFY here only returns from this helper, though the failure is still recorded against
        // the test.
        QVERIFY(action);
        action->trigger();
    }
    [[nodiscard]] bool openWindows()
    {
        // Opens the windows over the settings folder and the local site. The 1 ms pause is what
        // researchKept finds stored as pauseMs.
        if (!WindowStart::open(windows, form, settings->path(), site.host()))
            return false;
        form->setPauseMs(1);
        form->findChild<QCheckBox*>(u"AutoSkip"_s)->setChecked(true);
        return true;
    }
    qsizetype historyBoxes() const
    {
        // The path in double quotes with native separators, so a box counts only when it names the
        // history file.
        const QString named = u'"' + QDir::toNativeSeparators(HistoryFile::path()) + u'"';
        qsizetype boxes = 0;
        for (const MessageBox::Shown& box : MessageBox::shown())
            boxes += box.text.contains(named) ? 1 : 0;
        return boxes;
    }

    // Lives for the whole test case, so the pages registered in initTestCase serve every test.
    SuggestionSite site;
    std::unique_ptr<QTemporaryDir> settings;
    std::unique_ptr<Windows> windows;
    TForm1* form = nullptr;
};

void TestHistoryRecorder::initTestCase()
{
    QVERIFY(site.isListening());
    // The test's own data folder (GuiTestMain): the window and the command line share it.
    QVERIFY(HistoryFile::path().startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
    site.page("/sub/0", SuggestionSite::cellsPage({u"h"_s, u"30"_s, u"tea cups"_s, u"5"_s,
                                                   u"white tea"_s, u"x"_s, u"odd tea"_s}));
    site.page("/sub/1", SuggestionSite::cellsPage({u"h"_s, u"70"_s, u"tea pot"_s}));
    // "tea" loads its result page, /sub/0 and /sub/1 while /missing fails: 3 loaded and 1 failed.
    // "car" loads its page and /sub/1: 2 loaded.
    site.results[u"tea"_s] = SuggestionSite::cellsPage(
        {u"Count"_s, u"90"_s, u"green tea"_s, u"40"_s, u"black tea"_s},
        {site.url(u"/sub/0"_s), site.url(u"/missing"_s), site.url(u"/sub/1"_s)});
    site.results[u"car"_s] =
        SuggestionSite::cellsPage({u"Count"_s, u"120"_s, u"red car"_s}, {site.url(u"/sub/1"_s)});
    // Its one sub-page is never answered: the research waits until it is reset.
    site.on("/silent", [](QTcpSocket*, const QByteArray&) {});
    // Reset stops "slow" while /silent hangs, leaving only its result page loaded: 1 loaded and 0
    // failed.
    site.results[u"slow"_s] =
        SuggestionSite::cellsPage({u"Count"_s, u"8"_s, u"slow tea"_s}, {site.url(u"/silent"_s)});
}

void TestHistoryRecorder::init()
{
    MessageBox::clearShown();
    // Every test starts without a history file, so it finds exactly the runs it made.
    removeHistory();
    settings = std::make_unique<QTemporaryDir>();
    QVERIFY(openWindows());
}

void TestHistoryRecorder::cleanup()
{
    // The windows close first, so the recorder lets go of the file before it is removed.
    windows.reset();
    removeHistory();
}

void TestHistoryRecorder::researchKept_data()
{
    QTest::addColumn<QString>("term");
    QTest::addColumn<bool>("reset");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<int>("loaded");
    QTest::addColumn<int>("failed");
    QTest::newRow("finished, one sub-page failed") << u"tea"_s << false << u"finished"_s << 3 << 1;
    QTest::newRow("stopped by Reset") << u"slow"_s << true << u"stopped"_s << 1 << 0;
}

void TestHistoryRecorder::researchKept()
{
    QFETCH(QString, term);
    QFETCH(bool, reset);
    QFETCH(QString, outcome);
    QFETCH(int, loaded);
    QFETCH(int, failed);
    QSignalSpy stored(&form->historyRecorder(), &HistoryRecorder::stored);
    // One second before now, a margin for the check that the run started after this point.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    start(term);
    if (reset) {
        // Waiting until /silent has been requested means Reset stops a research that really is
        // waiting on a page.
        QTRY_VERIFY_WITH_TIMEOUT(std::any_of(site.received.begin(), site.received.end(),
                                             [](const QByteArray& request) {
                                                 return request.startsWith("GET /silent");
                                             }),
                                 30'000);
        form->findChild<QAction*>(u"Reset1"_s)->trigger();
    }
    QTRY_VERIFY_WITH_TIMEOUT(idle(), 30'000);
    QVERIFY(form->resultsGrid().lineCount() > 0);
    // The stored signal can come after the window is idle, so the count is waited for.
    QTRY_COMPARE_WITH_TIMEOUT(stored.size(), 1, 30'000);

    HistoryDatabase database;
    QVERIFY(database.open(HistoryFile::path()).ok());
    HistoryStore store(database);
    const auto runs = store.runs();
    QVERIFY2(runs.ok(), qPrintable(runs.error));
    QCOMPARE(runs.value.size(), 1);
    const RunRecord& run = runs.value.first();
    // The signal carries the run's id and then its summary text, which equals
    // HistorySummary::firstRun for the run and its count of lines.
    QCOMPARE(run.id, stored.at(0).at(0).toLongLong());
    QCOMPARE(run.terms, term);
    QCOMPARE(run.source, u"built-in"_s);
    QCOMPARE(run.pauseMs, 1);
    QCOMPARE(run.pagesLoaded, loaded);
    QCOMPARE(run.pagesFailed, failed);
    QCOMPARE(run.outcome, outcome);
    QVERIFY(run.complete);
    // The run started no earlier than the test and ended no later than now, with start before end.
    QVERIFY(before <= run.started && run.started <= run.ended);
    QVERIFY(run.ended <= QDateTime::currentDateTimeUtc());
    const QStringList grid = gridAsStored(form->resultsGrid());
    QCOMPARE(storedLines(store, run.id), grid);
    QCOMPARE(stored.at(0).at(1).toString(), HistorySummary::firstRun(run, grid.size()));
    QCOMPARE(historyBoxes(), 0);
    // The History window, opened afterwards, says what the research brought.
    form->historyTool().openWindow();
    // The History window shows the same summary the signal carried.
    QCOMPARE(form->historyTool().window()->summary()->text(), stored.at(0).at(1).toString());
}

void TestHistoryRecorder::failedResultPageKeepsNothing()
{
    QSignalSpy stored(&form->historyRecorder(), &HistoryRecorder::stored);
    // The site has no result page for this term, so that research keeps nothing, and the one run
    // left is "car".
    QVERIFY(research(u"no such term"_s));
    QVERIFY(research(u"car"_s));
    QTRY_COMPARE_WITH_TIMEOUT(stored.size(), 1, 30'000);
    HistoryDatabase database;
    QVERIFY(database.open(HistoryFile::path()).ok());
    const auto runs = HistoryStore(database).runs();
    QCOMPARE(runs.value.size(), 1);
    QCOMPARE(runs.value.first().terms, u"car"_s);
}

// Enter in the search box starts a research while one waits: the one left
// never ended and is not kept; the new one is, as its own.
void TestHistoryRecorder::researchLeftForAnother()
{
    QSignalSpy stored(&form->historyRecorder(), &HistoryRecorder::stored);
    start(u"slow"_s);
    // The new research only starts once "slow" is held up on /silent, so it really cuts into a
    // waiting one.
    QTRY_VERIFY_WITH_TIMEOUT(
        std::any_of(site.received.begin(), site.received.end(),
                    [](const QByteArray& request) { return request.startsWith("GET /silent"); }),
        30'000);
    auto* box = form->findChild<QComboBox*>(u"ComboBox1"_s);
    box->setEditText(u"car"_s);
    QTest::keyClick(box, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(idle(), 30'000);
    QTRY_COMPARE_WITH_TIMEOUT(stored.size(), 1, 30'000);
    HistoryDatabase database;
    QVERIFY(database.open(HistoryFile::path()).ok());
    HistoryStore store(database);
    const auto runs = store.runs();
    QCOMPARE(runs.value.size(), 1);
    QCOMPARE(runs.value.first().terms, u"car"_s);
    // Two pages belong to "car" alone, which shows nothing of "slow" went into its run.
    QCOMPARE(runs.value.first().pagesLoaded, 2);
    QCOMPARE(storedLines(store, runs.value.first().id), gridAsStored(form->resultsGrid()));
}

void TestHistoryRecorder::storingTurnedOff()
{
    QVERIFY(form->historyRecorder().storing());
    form->historyRecorder().setStoring(false);
    QVERIFY(research(u"car"_s));
    // Turning storing off writes "false" and CR LF into the remember file in the settings folder.
    QCOMPARE(
        TestFiles::read(QDir(settings->path()).filePath(QLatin1String(RememberFile::fileName))),
        QByteArray("false\r\n"));

    // Kept for the next start; turned on again, the next research is kept even
    // when the program ends as soon as the research does.
    windows.reset();
    QVERIFY(openWindows());
    // New windows over the same settings folder read the flag back as off.
    QVERIFY(!form->historyRecorder().storing());
    form->historyRecorder().setStoring(true);
    QVERIFY(research(u"tea"_s));
    const QStringList grid = gridAsStored(form->resultsGrid());
    // The windows close right after the research, yet the run is stored complete with every
    // phrase.
    windows.reset();

    HistoryDatabase database;
    QVERIFY(database.open(HistoryFile::path()).ok());
    HistoryStore store(database);
    const auto runs = store.runs();
    QCOMPARE(runs.value.size(), 1);
    QCOMPARE(runs.value.first().terms, u"tea"_s);
    QVERIFY(runs.value.first().complete);
    QCOMPARE(storedLines(store, runs.value.first().id), grid);
}

void TestHistoryRecorder::badFileSetAside()
{
    const QString path = HistoryFile::path();
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    // Text that is no database lies at the history path before the research.
    QVERIFY(TestFiles::write(path, "these are not the droids\n"));
    QSignalSpy stored(&form->historyRecorder(), &HistoryRecorder::stored);
    QVERIFY(research(u"car"_s));
    QTRY_COMPARE_WITH_TIMEOUT(stored.size(), 1, 30'000);
    QDir folder(QFileInfo(path).absolutePath());
    // The bad file is moved aside under its own name plus ".unreadable-" and a suffix, with its
    // bytes unchanged, and one box names the moved file.
    const QStringList aside =
        folder.entryList({QFileInfo(path).fileName() + u".unreadable-*"_s}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    QCOMPARE(TestFiles::read(folder.filePath(aside.first())), "these are not the droids\n");
    QCOMPARE(historyBoxes(), 1);
    const auto told = std::find_if(
        MessageBox::shown().begin(), MessageBox::shown().end(), [&](const MessageBox::Shown& box) {
            return box.text.contains(QDir::toNativeSeparators(folder.filePath(aside.first())));
        });
    QVERIFY(told != MessageBox::shown().end());
    // The research went into the new file.
    HistoryDatabase database;
    QVERIFY(database.open(path).ok());
    QCOMPARE(HistoryStore(database).runs().value.size(), 1);
}

void TestHistoryRecorder::fileThatCannotTakeRuns_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("read-only") << u"read-only"_s << u"it or its folder may not be written"_s;
    QTest::newRow("written by a newer version")
        << u"newer"_s << u"it was written by a newer version of the program"_s;
}

void TestHistoryRecorder::fileThatCannotTakeRuns()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString path = HistoryFile::path();
    {
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        HistoryDatabase database;
        QVERIFY(database.open(path).ok());
        // The "newer" row raises the file's user_version, which the program then treats as written
        // by a newer version.
        if (kind == u"newer"_s)
            QVERIFY(database.connection().exec("PRAGMA user_version=99"));
    }
    if (kind == u"read-only"_s) {
        // Root ignores permission bits, so a read-only file proves nothing there.
        if (geteuid() == 0)
            QSKIP("root may write any file");
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
    }
    // After both researches the file must hold these bytes still.
    const QByteArray before = TestFiles::read(path);

    QSignalSpy notStored(&form->historyRecorder(), &HistoryRecorder::notStored);
    QVERIFY(research(u"car"_s));
    // Each research that cannot be stored sends notStored with a reason, but only one box is shown
    // for both.
    QTRY_COMPARE_WITH_TIMEOUT(notStored.size(), 1, 30'000);
    QVERIFY(research(u"tea"_s));
    QTRY_COMPARE_WITH_TIMEOUT(notStored.size(), 2, 30'000);
    QVERIFY2(notStored.at(1).at(0).toString().contains(reason),
             qPrintable(notStored.at(1).at(0).toString()));
    // Told once, naming the file and why.
    QCOMPARE(historyBoxes(), 1);
    const auto told =
        std::find_if(MessageBox::shown().begin(), MessageBox::shown().end(),
                     [&](const MessageBox::Shown& box) { return box.text.contains(reason); });
    QVERIFY(told != MessageBox::shown().end());
    QCOMPARE(TestFiles::read(path), before);

    // The research is all there, and every save works.
    const QStringList lines = form->resultsGrid().lines();
    QVERIFY(lines.contains(u"70=tea pot"_s));
    QByteArray raw;
    for (const QString& line : lines)
        raw += line.toUtf8() + "\r\n";
    QTemporaryDir saves;
    const QString saved = saves.filePath(u"saved.okr"_s);
    // Gives the name the next file dialog returns, so each save below writes into the temporary
    // folder.
    FileDialog::setNextFileName(saved);
    trigger("SaveAll1");
    QCOMPARE(TestFiles::read(saved), raw);
    const QString filtered = saves.filePath(u"filtered.okr"_s);
    FileDialog::setNextFileName(filtered);
    trigger("SaveFilteredResultsasRawTextFile1");
    // No filter has run, so the filtered save holds every line as well.
    QCOMPARE(TestFiles::read(filtered), raw);
    const QString csv = saves.filePath(u"table.csv"_s);
    FileDialog::setNextFileName(csv);
    trigger("ExportCsv1");
    QVERIFY(TestFiles::read(csv).contains("tea pot"));
    // The saves raise no further box about the history file.
    QCOMPARE(historyBoxes(), 1);
}

// The window's store and a pelikard-cli research's store meet at the same
// file at the same moment: a write held here lets neither in until both wait.
void TestHistoryRecorder::windowAndCommandLineAtOnce()
{
    const QString path = HistoryFile::path();
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    HistoryDatabase holder;
    QVERIFY(holder.open(path).ok());
    // Opening a write transaction on this connection holds the file, so both stores wait until it
    // ends.
    QVERIFY(holder.connection().exec("BEGIN IMMEDIATE"));

    // Both researches run side by side; each store waits for the write held here.
    QTemporaryDir out;
    const QString cliOut = out.filePath(u"car.txt"_s);
    QProcess cli;
    // The command-line program gets the same XDG_DATA_HOME, so it writes to the same history file.
    cli.setProcessEnvironment(CliRun::testEnvironment(qEnvironmentVariable("XDG_DATA_HOME")));
    cli.start(QStringLiteral(PELIKARD_CLI_PATH),
              {u"research"_s, u"-q"_s, u"--pause"_s, u"1"_s, u"--service"_s, site.host(),
               u"--out"_s, cliOut, u"car"_s});
    QVERIFY(cli.waitForStarted());
    QSignalSpy stored(&form->historyRecorder(), &HistoryRecorder::stored);
    QSignalSpy notStored(&form->historyRecorder(), &HistoryRecorder::notStored);
    QVERIFY(research(u"tea"_s));
    // The window's research has ended while its store still waits for the held write.
    QVERIFY(form->historyRecorder().isBusy());
    // Its output is written just before its run is stored.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(cliOut).size() > 0, 30'000);
    // Rolling back releases the hold without writing anything, so both waiting stores can go on.
    QVERIFY(holder.connection().exec("ROLLBACK"));
    QTRY_VERIFY_WITH_TIMEOUT(cli.state() == QProcess::NotRunning, 30'000);
    QCOMPARE(cli.exitCode(), 0);
    QVERIFY2(cli.readAllStandardError().isEmpty(), "pelikard-cli said something");
    // Exactly one of the two signals comes, and the next check requires it to be stored.
    QTRY_COMPARE_WITH_TIMEOUT(stored.size() + notStored.size(), 1, 30'000);
    QVERIFY2(notStored.isEmpty(), qPrintable(notStored.value(0).value(0).toString()));

    // The holder's connection, now free, reads back both runs, each complete with phrases.
    HistoryStore store(holder);
    const auto runs = store.runs();
    QVERIFY2(runs.ok(), qPrintable(runs.error));
    QCOMPARE(runs.value.size(), 2);
    QStringList terms;
    for (const RunRecord& run : runs.value) {
        QVERIFY(run.complete);
        terms.append(run.terms);
        QVERIFY(!store.phrasesOf(run.id).value.isEmpty());
    }
    terms.sort();
    QCOMPARE(terms, (QStringList{u"car"_s, u"tea"_s}));
}

PELIKARD_GUI_TEST_MAIN(TestHistoryRecorder)
#include "tst_historyrecorder.moc"
