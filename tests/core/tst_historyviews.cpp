// What the history window is made of below the widgets: the summary lines,
// the tables of runs, phrases and changes with their sorting, the export of
// what changed, and the "Remember every research" file.
#include "support/TestFiles.h"

#include "core/history/ChangesExport.h"
#include "core/history/ChangesModel.h"
#include "core/history/HistorySummary.h"
#include "core/history/RunPhrasesModel.h"
#include "core/history/RunsModel.h"
#include "core/settings/RememberFile.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{

// Builds a RunRecord that starts at 10:00 local time on the given day of a fixed month, is stored
// in UTC and ends a minute later. The summary lines show that local start again, so day 8 reads
// back as "…-08 10:00". Pass complete = false for a run that was cut off while being stored.
RunRecord run(qint64 id, const QString& terms, int day, bool complete = true)
{
    RunRecord r;
    r.id = id;
    r.terms = terms;
    r.started = QDateTime(QDate(2026, 12, day), QTime(10, 0), Qt::LocalTime).toUTC();
    r.ended = r.started.addSecs(60);
    r.source = u"Built-in service"_s;
    r.outcome = u"finished"_s;
    r.complete = complete;
    return r;
}

// Reads one column's display text from the top row down, so after a sort it gives the order a view
// would show.
QStringList column(const QAbstractItemModel& model, int column)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out.append(model.index(row, column).data().toString());
    return out;
}

// Holds one change of each kind, plus a second gone one. Each triple is phrase, old weight, new
// weight, as the expected differences show: 12-0 = +12, 0-7 = -7, 40-10 = +30, 8-9 = -1. "-cmd"
// starts with a minus so that the CSV export has to guard it.
RunChanges sample()
{
    RunChanges changes;
    changes.added = {{u"new one"_s, 0, 12}};
    changes.gone = {{u"-cmd"_s, 7, 0}, {u"gone two"_s, 3, 0}};
    changes.risen = {{u"up"_s, 10, 40}};
    changes.fallen = {{u"down"_s, 9, 8}};
    return changes;
}

} // namespace

class TestHistoryViews : public QObject
{
    Q_OBJECT

private slots:
    void summaryLines_data();
    void summaryLines();
    void runsModelSortsAndFindsTheRunBefore();
    void changesModelSorts();
    void phrasesModelSorts();
    void changesCsvGuardsFormulas();
    void rememberFile();
};

// Each line is built when the row is added. The four counts are the sizes of the added, gone,
// risen and fallen lists, so sample() gives 1, 2, 1, 1. firstRun uses "phrase" for a count of 1
// and "phrases" for 0 and 250.
void TestHistoryViews::summaryLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");
    QTest::newRow("changes") << HistorySummary::line(run(1, u"shoes"_s, 8), sample())
                             << u"shoes: 1 new, 2 gone, 1 risen, 1 fallen since 2026-12-08 10:00"_s;
    QTest::newRow("nothing changed")
        << HistorySummary::line(run(1, u"red boots"_s, 9), RunChanges())
        << u"red boots: 0 new, 0 gone, 0 risen, 0 fallen since 2026-12-09 10:00"_s;
    QTest::newRow("first run") << HistorySummary::firstRun(run(1, u"shoes"_s, 8), 250)
                               << u"shoes: 250 phrases, the first run of these terms"_s;
    QTest::newRow("first run, one phrase") << HistorySummary::firstRun(run(1, u"shoes"_s, 8), 1)
                                           << u"shoes: 1 phrase, the first run of these terms"_s;
    // Terms are shown as typed, "%1" and all.
    QTest::newRow("terms with a marker") << HistorySummary::firstRun(run(1, u"%1 %2"_s, 8), 0)
                                         << u"%1 %2: 0 phrases, the first run of these terms"_s;
}

void TestHistoryViews::summaryLines()
{
    QFETCH(QString, line);
    QFETCH(QString, expected);
    QCOMPARE(line, expected);
}

// The second argument maps run id to phrase count. Run 1 has no entry, so it shows 0.
void TestHistoryViews::runsModelSortsAndFindsTheRunBefore()
{
    RunsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Newest first, as the store gives them; run 3 was cut off while stored.
    model.setRuns({run(5, u"shoes"_s, 12), run(4, u"boots"_s, 11), run(3, u"shoes"_s, 10, false),
                   run(2, u"shoes"_s, 9), run(1, u"Apples"_s, 8)},
                  {{5, 30}, {4, 2}, {3, 7}, {2, 100}});
    QCOMPARE(column(model, RunsModel::Phrases),
             (QStringList{u"30"_s, u"2"_s, u"7"_s, u"100"_s, u"0"_s}));
    // Run 3 sits at row 2 and is incomplete, so "(not stored whole)" is added after its outcome.
    QCOMPARE(model.index(2, RunsModel::Ending).data().toString(), u"finished (not stored whole)"_s);
    // From run 5 the search skips run 4, which has other terms, and run 3, which is incomplete,
    // and lands on 2. Run 2 has no earlier "shoes" run, and id 99 is unknown, so both give null.
    QCOMPARE(model.previousComplete(5)->id, 2);
    QCOMPARE(model.previousComplete(2), nullptr);
    QCOMPARE(model.previousComplete(99), nullptr);

    // The persistent index follows the "boots" run through each sort. Sorting by phrases
    // descending gives 100, 30, 7, 2, 0, which puts boots (2 phrases) at row 3, and runAt and
    // rowOf agree with that.
    QPersistentModelIndex boots = model.index(1, 0);
    model.sort(RunsModel::Terms, Qt::AscendingOrder);
    QCOMPARE(column(model, RunsModel::Terms),
             (QStringList{u"Apples"_s, u"boots"_s, u"shoes"_s, u"shoes"_s, u"shoes"_s}));
    QCOMPARE(boots.row(), 1);
    model.sort(RunsModel::Phrases, Qt::DescendingOrder);
    QCOMPARE(column(model, RunsModel::Phrases),
             (QStringList{u"100"_s, u"30"_s, u"7"_s, u"2"_s, u"0"_s}));
    QCOMPARE(boots.row(), 3);
    QCOMPARE(model.runAt(boots.row())->id, 4);
    QCOMPARE(model.rowOf(4), 3);
    // Sorting by start ascending puts the oldest run, id 1, first and the newest, id 5, last.
    model.sort(RunsModel::Started, Qt::AscendingOrder);
    QCOMPARE(model.runAt(0)->id, 1);
    QCOMPARE(model.runAt(4)->id, 5);
    // The run before is the file's order, whatever the table's.
    QCOMPARE(model.previousComplete(5)->id, 2);
}

void TestHistoryViews::changesModelSorts()
{
    ChangesModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // flatten lists added, gone, risen and fallen in that order and keeps each list's own order.
    // The difference is new minus old, written with a sign.
    model.setChanges(ChangeRows::flatten(sample()));
    QCOMPARE(column(model, ChangesModel::Kind),
             (QStringList{u"new"_s, u"gone"_s, u"gone"_s, u"risen"_s, u"fallen"_s}));
    QCOMPARE(column(model, ChangesModel::Difference),
             (QStringList{u"+12"_s, u"-7"_s, u"-3"_s, u"+30"_s, u"-1"_s}));
    // Sorting by difference descending gives +30, +12, -1, -3, -7, which is the phrase order
    // checked next.
    model.sort(ChangesModel::Difference, Qt::DescendingOrder);
    QCOMPARE(column(model, ChangesModel::Phrase),
             (QStringList{u"up"_s, u"new one"_s, u"down"_s, u"gone two"_s, u"-cmd"_s}));
    model.sort(ChangesModel::OldWeight, Qt::AscendingOrder);
    QCOMPARE(column(model, ChangesModel::OldWeight),
             (QStringList{u"0"_s, u"3"_s, u"7"_s, u"9"_s, u"10"_s}));
    // shownRows follows the sorted order: "new one" has the lowest old weight (0) and "up" the
    // highest (10).
    QCOMPARE(model.shownRows().constFirst().change.shown, u"new one"_s);
    QCOMPARE(model.shownRows().constLast().change.shown, u"up"_s);
}

void TestHistoryViews::phrasesModelSorts()
{
    RunPhrasesModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Each entry's last field is its weight. Giving a new run id with an empty list replaces every
    // row, leaving none.
    model.setPhrases(7, {{u"b"_s, u"b"_s, 30}, {u"A"_s, u"a"_s, 20}, {u"c"_s, u"c"_s, 10}});
    QCOMPARE(model.runId(), 7);
    model.sort(RunPhrasesModel::Phrase, Qt::AscendingOrder);
    QCOMPARE(column(model, RunPhrasesModel::Phrase), (QStringList{u"A"_s, u"b"_s, u"c"_s}));
    model.sort(RunPhrasesModel::Weight, Qt::AscendingOrder);
    QCOMPARE(column(model, RunPhrasesModel::Weight), (QStringList{u"10"_s, u"20"_s, u"30"_s}));
    model.setPhrases(8, {});
    QCOMPARE(model.rowCount(), 0);
}

void TestHistoryViews::changesCsvGuardsFormulas()
{
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(ChangesExport::encodeCsv(ChangeRows::flatten(sample()), buffer).ok());
    // The header comes first and lines end in CRLF. Positive differences have no "+" here, unlike
    // the table. "-cmd" gets a leading apostrophe so a spreadsheet does not read it as a formula.
    // Phrases with spaces are not quoted.
    QCOMPARE(buffer.data(), QByteArray("kind,phrase,old weight,new weight,difference\r\n"
                                       "new,new one,0,12,12\r\n"
                                       "gone,'-cmd,7,0,-7\r\n"
                                       "gone,gone two,3,0,-3\r\n"
                                       "risen,up,10,40,30\r\n"
                                       "fallen,down,9,8,-1\r\n"));
}

void TestHistoryViews::rememberFile()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"not yet made"_s);
    // The folder does not exist yet. With no file, read gives true (on). write returns nullopt on
    // success and makes the folder itself.
    QVERIFY(RememberFile::read(folder));
    QCOMPARE(RememberFile::write(folder, false), std::nullopt);
    QVERIFY(!RememberFile::read(folder));
    QCOMPARE(RememberFile::write(folder, true), std::nullopt);
    QVERIFY(RememberFile::read(folder));
    // Anything but "false" is on.
    const QString path = QDir(folder).filePath(QString::fromLatin1(RememberFile::fileName));
    // Only lowercase "false" reads as off; the trailing newline is allowed, and "FALSE" counts as
    // on.
    QVERIFY(TestFiles::write(path, "FALSE\r\n"));
    QVERIFY(RememberFile::read(folder));
    QVERIFY(TestFiles::write(path, "false\n"));
    QVERIFY(!RememberFile::read(folder));
    // A folder that cannot be made is named.
    QVERIFY(TestFiles::write(dir.filePath(u"file"_s), "x"));
    // Its parent "file" is a regular file, so the folder cannot be made. The message carries the
    // path in native separators.
    const auto failure = RememberFile::write(dir.filePath(u"file/sub"_s), true);
    QVERIFY(failure && failure->contains(QDir::toNativeSeparators(dir.filePath(u"file/sub"_s))));
}

// Runs under a core application with no GUI.
QTEST_GUILESS_MAIN(TestHistoryViews)
#include "tst_historyviews.moc"
