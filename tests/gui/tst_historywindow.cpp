// Tools > History over a history file of the test's own: the runs listed and
// sorted, Open, What Changed with its export, Delete, the charts, the
// "Remember every research" switch, and files that are missing or no history.
#include "support/GuiTestMain.h"
#include "support/TestFiles.h"
#include "support/WindowStart.h"

#include "core/history/ChangesModel.h"
#include "core/history/HistoryFile.h"
#include "core/history/HistoryStore.h"
#include "core/history/HistorySummary.h"
#include "core/history/RunPhrasesModel.h"
#include "core/history/RunsModel.h"
#include "core/settings/RememberFile.h"
#include "gui/history/HistoryCharts.h"
#include "gui/history/HistoryTool.h"
#include "gui/history/HistoryWindow.h"

#include <QAbstractItemModelTester>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChartView>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace
{

// Builds a local wall-clock time on the given day and hour and converts it to UTC, as the history
// stores it. The run list shows it back in local time, so at(8, 10) appears as day 8 at 10:00 in
// the Started column and in the captions.
QDateTime at(int day, int hour)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, 0), Qt::LocalTime).toUTC();
}

// The two lists run in parallel: weights[i] is the weight of phrases[i]. They are passed that way
// to storeRun.
struct Phrases {
    QStringList phrases;
    QList<qint32> weights;
};

// Keeps the order given, so the i-th pair lands at index i of both lists and they always have the
// same length.
Phrases phrases(std::initializer_list<std::pair<QString, qint32>> list)
{
    Phrases out;
    for (const auto& [phrase, weight] : list) {
        out.phrases.append(phrase);
        out.weights.append(weight);
    }
    return out;
}

// Reads the display text of one column in the model's current row order. After a sortByColumn on
// the view, the list follows the sorted order, which is what the sort checks compare against.
QStringList column(const QAbstractItemModel& model, int column)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out.append(model.index(row, column).data().toString());
    return out;
}

} // namespace

// Each test works on a history file under a temporary data home that init empties. The window is
// reached only through the main window's Tools > History action or the history tool. MessageBox
// and FileDialog record or preset their answers, so no dialog blocks.
class TestHistoryWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listsRunsNewestFirstAndSorts();
    void openPutsThePhrasesIntoTheGrid();
    void whatChangedShowsTheFourKinds();
    void whatChangedExports_data();
    void whatChangedExports();
    void exportFailureNamesTheFile();
    void firstRunHasNothingToCompare();
    void deleteAsksFirst();
    void chartsShowTrendAndTopPhrases();
    void rememberSwitchIsKept();
    void researchEndedShowsItsLine();
    void missingFileIsNoFailure();
    void garbageFileIsSetAside();

private:
    // Writes one run straight through HistoryStore, without the window. It ends 90 seconds after
    // it starts, with the outcome "finished". It returns the stored id and aborts the whole test
    // run if the file cannot be opened or the run cannot be stored.
    qint64 store(const QString& terms, const QDateTime& started, const Phrases& found,
                 qint64 loaded = 4, qint64 failed = 0);
    // The main window shown and Tools > History chosen, its runs read.
    HistoryWindow* openHistory();
    // Looks a button up by its object name among the history window's children.
    QPushButton* button(const char* name) const;
    // Polls until the window reports that no background read or write is pending.
    void waitIdle();

    // The data home for the history file, the settings folder for the remember file, and a folder
    // for exported files.
    QTemporaryDir m_data;
    QTemporaryDir m_settings;
    QTemporaryDir m_files;
    // Owns the started main window. form and window only point into what it started and are
    // cleared with it in cleanup.
    std::unique_ptr<Windows> windows;
    TForm1* form = nullptr;
    HistoryWindow* window = nullptr;
};

// XDG_DATA_HOME has to be set before anything asks for the history path. The comparison then
// proves the path resolves inside the temporary folder.
void TestHistoryWindow::initTestCase()
{
    QVERIFY(m_data.isValid() && m_settings.isValid() && m_files.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
    QCOMPARE(HistoryFile::path(), m_data.filePath(u"pelikard/history.sqlite"_s));
}

// Each test starts with no history file and no remember file, so the switch starts at its default
// (on, as rememberSwitchIsKept checks), and with no recorded message boxes.
void TestHistoryWindow::init()
{
    QDir(m_data.path()).removeRecursively();
    QDir().mkpath(m_data.path());
    QFile::remove(
        QDir(m_settings.path()).filePath(QString::fromLatin1(RememberFile::fileName)));
    MessageBox::clearShown();
}

// rememberSwitchIsKept also calls this in the middle of a test to close everything and start again
// as a fresh launch.
void TestHistoryWindow::cleanup()
{
    window = nullptr;
    windows.reset();
    form = nullptr;
}

qint64 TestHistoryWindow::store(const QString& terms, const QDateTime& started,
                                const Phrases& found, qint64 loaded, qint64 failed)
{
    HistoryDatabase database;
    const HistoryFile::Opened opened = HistoryFile::open(database, false);
    if (!opened.ok)
        qFatal("%s", qPrintable(opened.error));
    RunRecord run;
    run.started = started;
    run.ended = started.addSecs(90);
    run.source = u"Built-in service"_s;
    run.terms = terms;
    run.pagesLoaded = loaded;
    run.pagesFailed = failed;
    run.outcome = u"finished"_s;
    HistoryStore store(database);
    const HistoryResult<qint64> id = store.storeRun(run, found.phrases, found.weights);
    if (!id.ok())
        qFatal("%s", qPrintable(id.error));
    return id.value;
}

void TestHistoryWindow::waitIdle()
{
    QTRY_VERIFY(!window->busy());
}

// Returns nullptr if the main window fails to start, or if the first read is still busy after 10
// seconds. Callers wrap it in QVERIFY.
HistoryWindow* TestHistoryWindow::openHistory()
{
    if (!WindowStart::open(windows, form, m_settings.path()))
        return nullptr;
    form->findChild<QAction*>(u"History1"_s)->trigger();
    window = form->historyTool().window();
    // Read away from the window: its answer comes within the event loop.
    if (window && !QTest::qWaitFor([this] { return !window->busy(); }, 10000))
        return nullptr;
    return window;
}

QPushButton* TestHistoryWindow::button(const char* name) const
{
    return window->findChild<QPushButton*>(QString::fromLatin1(name));
}

// The three runs are stored on days 8, 9 and 10, so newest first gives apples, boots, shoes.
void TestHistoryWindow::listsRunsNewestFirstAndSorts()
{
    store(u"shoes"_s, at(8, 10), phrases({{u"red shoes"_s, 10}, {u"blue shoes"_s, 4}}), 6, 1);
    store(u"boots"_s, at(9, 10), phrases({{u"snow boots"_s, 3}}), 2, 0);
    store(u"apples"_s, at(10, 10), phrases({{u"a"_s, 1}, {u"b"_s, 2}, {u"c"_s, 3}}), 9, 2);
    QVERIFY(openHistory());
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), u"History"_s);
    // The tester checks the runs model's signals and indexes for as long as it lives, through the
    // sorts and the refresh below.
    QAbstractItemModelTester tester(window->runs(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);

    const QAbstractItemModel& runs = *window->runTable()->model();
    QCOMPARE(column(runs, RunsModel::Terms), (QStringList{u"apples"_s, u"boots"_s, u"shoes"_s}));
    QCOMPARE(column(runs, RunsModel::Started),
             (QStringList{u"2026-12-10 10:00"_s, u"2026-12-09 10:00"_s, u"2026-12-08 10:00"_s}));
    // Phrases counts the run's phrases (3, 1, 2), and Pages shows loaded / failed, from the store
    // arguments.
    QCOMPARE(column(runs, RunsModel::Phrases), (QStringList{u"3"_s, u"1"_s, u"2"_s}));
    QCOMPARE(column(runs, RunsModel::Pages), (QStringList{u"9 / 2"_s, u"2 / 0"_s, u"6 / 1"_s}));
    QCOMPARE(column(runs, RunsModel::Source).constFirst(), u"Built-in service"_s);
    QCOMPARE(column(runs, RunsModel::Ending).constFirst(), u"finished"_s);
    // The newest is chosen at once, its phrases heaviest first.
    QCOMPARE(column(*window->phraseTable()->model(), RunPhrasesModel::Phrase),
             (QStringList{u"c"_s, u"b"_s, u"a"_s}));

    // Ascending by terms happens to equal newest first here, so the order does not move.
    window->runTable()->sortByColumn(RunsModel::Terms, Qt::AscendingOrder);
    QCOMPARE(column(runs, RunsModel::Terms), (QStringList{u"apples"_s, u"boots"_s, u"shoes"_s}));
    // Descending by phrase count: 3, 2, 1 gives apples, shoes, boots.
    window->runTable()->sortByColumn(RunsModel::Phrases, Qt::DescendingOrder);
    QCOMPARE(column(runs, RunsModel::Terms), (QStringList{u"apples"_s, u"shoes"_s, u"boots"_s}));
    window->runTable()->sortByColumn(RunsModel::Started, Qt::AscendingOrder);
    QCOMPARE(column(runs, RunsModel::Terms), (QStringList{u"shoes"_s, u"boots"_s, u"apples"_s}));
    // The chosen run stays chosen through a sort and a refresh, which keeps the sort.
    QCOMPARE(window->runs()->runAt(window->runTable()->currentIndex().row())->terms, u"apples"_s);
    button("RefreshRuns")->click();
    waitIdle();
    QCOMPARE(column(runs, RunsModel::Terms), (QStringList{u"shoes"_s, u"boots"_s, u"apples"_s}));
    QCOMPARE(window->runs()->runAt(window->runTable()->currentIndex().row())->terms, u"apples"_s);

    // Each action button must carry an accessible name, and the failure message names the button
    // that lacks one.
    for (const char* name : {"OpenRun", "WhatChanged", "DeleteRun", "RefreshRuns"})
        QVERIFY2(!button(name)->accessibleName().isEmpty(), name);
    QCOMPARE(button("OpenRun")->text(), u"Open"_s);
    QCOMPARE(button("WhatChanged")->text(), u"What Changed"_s);
    QCOMPARE(button("DeleteRun")->text(), u"Delete"_s);
    QCOMPARE(button("RefreshRuns")->text(), u"Refresh"_s);
    QCOMPARE(button("ExportChanges")->text(), u"Export..."_s);
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestHistoryWindow::openPutsThePhrasesIntoTheGrid()
{
    // Weights 10 and 40 are stored in that order, yet the grid must list 40 first, so Open writes
    // the phrases heaviest first as weight=phrase lines.
    store(u"shoes"_s, at(8, 10), phrases({{u"red shoes"_s, 10}, {u"blue shoes"_s, 40}}));
    store(u"boots"_s, at(9, 10), phrases({{u"snow boots"_s, 3}}));
    QVERIFY(openHistory());
    // The grid lines prove that the shoes run, not the newest boots run, is the one opened.
    window->runTable()->selectRow(window->runs()->rowOf(1));
    button("OpenRun")->click();
    QTRY_COMPARE(form->resultsGrid().lines(), (QStringList{u"40=blue shoes"_s, u"10=red shoes"_s}));
}

// The newest shoes run is compared with the previous run of the same terms. The boots run in
// between, which also has "red shoes", is skipped. "blue shoes" stays at 20 and is not listed, so
// exactly one row of each kind remains.
void TestHistoryWindow::whatChangedShowsTheFourKinds()
{
    store(u"shoes"_s, at(8, 10),
          phrases({{u"red shoes"_s, 10},
                   {u"blue shoes"_s, 20},
                   {u"old shoes"_s, 5},
                   {u"gone shoes"_s, 7}}));
    store(u"boots"_s, at(8, 11), phrases({{u"red shoes"_s, 99}}));
    store(u"shoes"_s, at(9, 10),
          phrases({{u"red shoes"_s, 15},
                   {u"blue shoes"_s, 20},
                   {u"old shoes"_s, 2},
                   {u"=HYPERLINK(\"x\")"_s, 9}}));
    QVERIFY(openHistory());
    // Watches the changes model while it fills and is sorted.
    QAbstractItemModelTester tester(window->changes(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(button("WhatChanged")->isEnabled());
    // Export stays off until a comparison has been made.
    QVERIFY(!button("ExportChanges")->isEnabled());
    button("WhatChanged")->click();
    waitIdle();
    const QAbstractItemModel& changes = *window->changeTable()->model();
    // What Changed switches to the second tab.
    QCOMPARE(window->tabs()->currentIndex(), 1);
    QCOMPARE(column(changes, ChangesModel::Kind),
             (QStringList{u"new"_s, u"gone"_s, u"risen"_s, u"fallen"_s}));
    // A phrase that looks like a spreadsheet formula is shown unchanged in the table. Only the CSV
    // export alters it.
    QCOMPARE(
        column(changes, ChangesModel::Phrase),
        (QStringList{u"=HYPERLINK(\"x\")"_s, u"gone shoes"_s, u"red shoes"_s, u"old shoes"_s}));
    QCOMPARE(column(changes, ChangesModel::OldWeight),
             (QStringList{u"0"_s, u"7"_s, u"10"_s, u"5"_s}));
    QCOMPARE(column(changes, ChangesModel::NewWeight),
             (QStringList{u"9"_s, u"0"_s, u"15"_s, u"2"_s}));
    // Difference is new minus old with an explicit sign: 9-0=+9, 0-7=-7, 15-10=+5, 2-5=-3.
    QCOMPARE(column(changes, ChangesModel::Difference),
             (QStringList{u"+9"_s, u"-7"_s, u"+5"_s, u"-3"_s}));
    QCOMPARE(window->findChild<QLabel*>(u"ChangesCaption"_s)->text(),
             u"shoes: 1 new, 1 gone, 1 risen, 1 fallen since 2026-12-08 10:00"_s);
    QVERIFY(button("ExportChanges")->isEnabled());

    // Sorting by difference descending orders +9, +5, -3, -7, which is new, risen, fallen, gone.
    window->changeTable()->sortByColumn(ChangesModel::Difference, Qt::DescendingOrder);
    QCOMPARE(column(changes, ChangesModel::Kind),
             (QStringList{u"new"_s, u"risen"_s, u"fallen"_s, u"gone"_s}));
}

void TestHistoryWindow::whatChangedExports_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("start");
    // The whole CSV is compared: CRLF line ends and a header row. The formula-like phrase gets a
    // leading apostrophe, its quotes are doubled and the field is quoted, and a positive
    // difference is written as 4, not +4.
    QTest::newRow("csv") << u"changes.csv"_s
                         << QByteArray("kind,phrase,old weight,new weight,difference\r\n"
                                       "fallen,blue,8,3,-5\r\n"
                                       "new,\"'=HYPERLINK(\"\"x\"\")\",0,4,4\r\n");
    // An xlsx file is a zip archive, so only its "PK" start is checked.
    QTest::newRow("xlsx") << u"changes.xlsx"_s << QByteArray("PK");
}

void TestHistoryWindow::whatChangedExports()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, start);
    store(u"shoes"_s, at(8, 10), phrases({{u"blue"_s, 8}}));
    // blue falls from 8 to 3 and the formula phrase is new with weight 4, which gives the two data
    // rows of the CSV.
    store(u"shoes"_s, at(9, 10), phrases({{u"blue"_s, 3}, {u"=HYPERLINK(\"x\")"_s, 4}}));
    QVERIFY(openHistory());
    button("WhatChanged")->click();
    waitIdle();
    // Written as shown: sorted by kind going down.
    window->changeTable()->sortByColumn(ChangesModel::Kind, Qt::DescendingOrder);
    const QString path = QDir(m_files.path()).filePath(name);
    // The next save dialog answers with this path instead of opening.
    FileDialog::setNextFileName(path);
    button("ExportChanges")->click();
    // On failure, the text of the first unexpected message box is shown.
    QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(MessageBox::shown().value(0).text));
    const QByteArray written = TestFiles::read(path);
    QVERIFY2(written.startsWith(start), written.constData());
    if (name.endsWith(u".csv"_s))
        QCOMPARE(written, start);
}

void TestHistoryWindow::exportFailureNamesTheFile()
{
    store(u"shoes"_s, at(8, 10), phrases({{u"blue"_s, 8}}));
    store(u"shoes"_s, at(9, 10), phrases({{u"blue"_s, 3}}));
    QVERIFY(openHistory());
    button("WhatChanged")->click();
    waitIdle();
    // The folder does not exist, so the write must fail.
    const QString path = QDir(m_files.path()).filePath(u"no such folder/changes.csv"_s);
    FileDialog::setNextFileName(path);
    button("ExportChanges")->click();
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().constFirst().icon, QMessageBox::Critical);
    // The error names the target in native separators, as the user would type it.
    QVERIFY(MessageBox::shown().constFirst().text.contains(QDir::toNativeSeparators(path)));
}

// With only one run of these terms there is nothing to compare. The box appears at once on the
// click, quotes the terms, and the changes model stays empty.
void TestHistoryWindow::firstRunHasNothingToCompare()
{
    store(u"shoes"_s, at(8, 10), phrases({{u"blue"_s, 8}}));
    QVERIFY(openHistory());
    button("WhatChanged")->click();
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().constFirst().icon, QMessageBox::Information);
    QVERIFY(MessageBox::shown().constFirst().text.contains(u"\"shoes\""_s));
    QCOMPARE(window->changes()->rowCount(), 0);
}

// The newest run, boots, is chosen at once, so Delete targets it. Answering No must leave both
// runs, and the question gives the terms, the start and a singular "1 phrase".
void TestHistoryWindow::deleteAsksFirst()
{
    store(u"shoes"_s, at(8, 10), phrases({{u"blue"_s, 8}, {u"red"_s, 1}}));
    store(u"boots"_s, at(9, 10), phrases({{u"snow boots"_s, 3}}));
    QVERIFY(openHistory());
    MessageBox::setNextAnswer(QMessageBox::No);
    button("DeleteRun")->click();
    waitIdle();
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().constFirst().icon, QMessageBox::Question);
    QCOMPARE(MessageBox::shown().constFirst().text,
             u"Delete the run of \"boots\" started 2026-12-09 10:00, with its 1 phrase, from "
             "the history?"_s);
    QCOMPARE(window->runs()->rowCount(), 2);

    // With Yes, removal finishes in the background, so the row count is polled.
    MessageBox::setNextAnswer(QMessageBox::Yes);
    button("DeleteRun")->click();
    QTRY_COMPARE(window->runs()->rowCount(), 1);
    waitIdle();
    QCOMPARE(window->runs()->runAt(0)->terms, u"shoes"_s);
    // The file is reopened on its own to prove the run is gone from disk, not only from the model.
    HistoryDatabase database;
    QVERIFY(HistoryFile::open(database, false).ok);
    QCOMPARE(HistoryStore(database).runs().value.size(), 1);
}

// The newest run has 25 phrases weighing 10 to 250. The oldest run holds only "phrase 25", at
// weight 100. The middle run lacks it.
void TestHistoryWindow::chartsShowTrendAndTopPhrases()
{
    Phrases many;
    for (int i = 1; i <= 25; ++i) {
        many.phrases.append(u"phrase %1"_s.arg(i));
        many.weights.append(i * 10);
    }
    store(u"shoes"_s, at(7, 10), phrases({{u"phrase 25"_s, 100}}));
    store(u"shoes"_s, at(8, 10), phrases({{u"other"_s, 1}}));
    store(u"shoes"_s, at(9, 10), many);
    QVERIFY(openHistory());
    HistoryCharts* charts = window->charts();
    QCOMPARE(charts->trendView()->accessibleName(), u"Weight of the phrase over the runs"_s);
    QCOMPARE(charts->topView()->accessibleName(), u"Heaviest phrases of the run"_s);

    // Twenty bars, the heaviest first.
    QCOMPARE(charts->topBars()->count(), HistoryCharts::topCount);
    // Heaviest first: bar 0 is phrase 25 at 250, and bar 19 is phrase 6 at 250 - 19*10 = 60.
    QCOMPARE(charts->topBars()->at(0), 250.0);
    QCOMPARE(charts->topBars()->at(19), 60.0);
    QCOMPARE(charts->topPhrases()->categories().size(), HistoryCharts::topCount);
    QCOMPARE(charts->topPhrases()->categories().constFirst(), u"phrase 25"_s);
    // The heaviest phrase's trend comes with the run: absent in the middle run.
    const QList<QPointF> points = charts->trendSeries()->points();
    QCOMPARE(points.size(), 3);
    // Points are placed at each run's start in milliseconds since the epoch, oldest first. The run
    // without the phrase counts as 0, not as a gap.
    QCOMPARE(points.at(0), QPointF(qreal(at(7, 10).toMSecsSinceEpoch()), 100));
    QCOMPARE(points.at(1).y(), 0.0);
    QCOMPARE(points.at(2).y(), 250.0);

    // Another phrase chosen from the list.
    window->phraseTable()->selectRow(24);
    waitIdle();
    QCOMPARE(window->phrases()->phraseAt(24)->shown, u"phrase 1"_s);
    QCOMPARE(charts->trendSeries()->count(), 3);
    QCOMPARE(charts->trendSeries()->at(2).y(), 10.0);
    QCOMPARE(charts->trendSeries()->at(0).y(), 0.0);
}

// With no remember file, the tool starts storing and the box starts checked.
void TestHistoryWindow::rememberSwitchIsKept()
{
    QVERIFY(openHistory());
    HistoryTool& tool = form->historyTool();
    QCheckBox* remember = window->rememberBox();
    QCOMPARE(remember->text(), u"Remember every research"_s);
    QCOMPARE(remember->accessibleName(), u"Remember every research"_s);
    QVERIFY(tool.storing());
    QVERIFY(remember->isChecked());

    // One click must emit storingChanged exactly once, carrying false, and write "false" with a
    // CRLF to the remember file in the settings folder.
    QSignalSpy changed(&tool, &HistoryTool::storingChanged);
    remember->click();
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.constFirst().constFirst().toBool(), false);
    QVERIFY(!tool.storing());
    QCOMPARE(
        TestFiles::read(
            QDir(m_settings.path()).filePath(QString::fromLatin1(RememberFile::fileName))),
        QByteArray("false\r\n"));

    // A new start reads it back, before and after the window is made.
    cleanup();
    QVERIFY(WindowStart::open(windows, form, m_settings.path()));
    QVERIFY(!form->historyTool().storing());
    form->historyTool().openWindow();
    window = form->historyTool().window();
    waitIdle();
    QVERIFY(!window->rememberBox()->isChecked());
    // Changing the tool updates the box and the file, not only the reverse.
    form->historyTool().setStoring(true);
    QVERIFY(window->rememberBox()->isChecked());
    QVERIFY(RememberFile::read(m_settings.path()));
}

// researchEnded before the window exists must not create it. The line is kept and shown once Tools
// > History opens the window.
void TestHistoryWindow::researchEndedShowsItsLine()
{
    store(u"shoes"_s, at(8, 10), phrases({{u"blue"_s, 8}}));
    // Told before the window was ever opened: it shows the line once it is.
    QVERIFY(WindowStart::open(windows, form, m_settings.path()));
    const QString first = u"shoes: 1 phrase, the first run of these terms"_s;
    form->historyTool().researchEnded(first);
    QCOMPARE(form->historyTool().window(), nullptr);
    form->findChild<QAction*>(u"History1"_s)->trigger();
    window = form->historyTool().window();
    QVERIFY(window);
    waitIdle();
    QCOMPARE(window->summary()->text(), first);
    store(u"shoes"_s, at(9, 10), phrases({{u"blue"_s, 9}}));
    const QString line = u"shoes: 0 new, 0 gone, 1 risen, 0 fallen since 2026-12-08 10:00"_s;
    // Called by name through the meta-object, so researchEnded must be invokable that way. The
    // receiver is in this thread, so the call is direct and the summary is checked at once.
    QMetaObject::invokeMethod(&form->historyTool(), "researchEnded", Q_ARG(QString, line));
    QCOMPARE(window->summary()->text(), line);
    // The ended research also brings a reread, which shows the newly stored run.
    QTRY_COMPARE(window->runs()->rowCount(), 2);
    waitIdle();
}

// With no history file, opening shows an empty list, disabled Open and Delete, and no message.
void TestHistoryWindow::missingFileIsNoFailure()
{
    QVERIFY(openHistory());
    QCOMPARE(window->runs()->rowCount(), 0);
    QVERIFY(!button("OpenRun")->isEnabled());
    QVERIFY(!button("DeleteRun")->isEnabled());
    QVERIFY(MessageBox::shown().isEmpty());
    // Looking made no file.
    QVERIFY(!QFile::exists(HistoryFile::path()));
    button("RefreshRuns")->click();
    waitIdle();
    QVERIFY(MessageBox::shown().isEmpty());
}

// 4096 'x' bytes are not a readable database. Opening moves the file aside under an "unreadable-"
// name, and one message names both the original path and the new name.
void TestHistoryWindow::garbageFileIsSetAside()
{
    const QString path = HistoryFile::path();
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QVERIFY(TestFiles::write(path, QByteArray(4096, 'x')));
    QVERIFY(openHistory());
    QCOMPARE(window->runs()->rowCount(), 0);
    QCOMPARE(MessageBox::shown().size(), 1);
    const QString told = MessageBox::shown().constFirst().text;
    QVERIFY2(told.contains(QDir::toNativeSeparators(path)), qPrintable(told));
    const QStringList aside =
        QDir(QFileInfo(path).absolutePath()).entryList({u"history.sqlite.unreadable-*"_s});
    QCOMPARE(aside.size(), 1);
    QVERIFY2(told.contains(aside.constFirst()), qPrintable(told));
    // A new file took its place, and works.
    store(u"shoes"_s, at(8, 10), phrases({{u"blue"_s, 8}}));
    button("RefreshRuns")->click();
    QTRY_COMPARE(window->runs()->rowCount(), 1);
    waitIdle();
}

PELIKARD_GUI_TEST_MAIN(TestHistoryWindow)
#include "tst_historywindow.moc"
