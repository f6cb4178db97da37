// pelikard-cli keeps each research in the history file of the user's data
// folder and reads it back with `history`: list, show, changes, trend,
// delete and prune. A history that cannot be used never changes a research's
// output or exit status.
#include "support/CliRun.h"
#include "support/SuggestionSite.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{
// Exit status for usage errors, including a run number the history does not hold.
constexpr int exitUsage = 2;

// Empty lines are dropped, so a trailing newline does not count as a row.
QStringList lines(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes).split(u'\n', Qt::SkipEmptyParts);
}
} // namespace

// Each case gets a fresh data folder in init. Research runs point the built-in service at the
// local SuggestionSite, and `history` reads the file those runs wrote.
class TestCliHistory : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void researchIsListed_data();
    void researchIsListed();
    void showGivesTheRunAndItsPhrases();
    void changesAndTrendFollowTheTerms();
    void deleteAndPrune();
    void unknownRun_data();
    void unknownRun();
    void usageErrors_data();
    void usageErrors();
    void noHistoryStoresNothing();
    void garbageFileIsSetAside();

private:
    // Always researches "tea" with a 1 ms pause and -q. The extra options go before the term.
    CliRun research(const QStringList& extra = {});
    CliRun history(const QStringList& arguments);
    // The history file that research writes under the data folder.
    QString historyFile() const { return data->filePath(u"pelikard/history.sqlite"_s); }
    void firstResults();
    void secondResults();

    // Serves the result pages set in firstResults and secondResults.
    SuggestionSite site;
    // Replaced in init. Resetting the pointer removes the previous case's folder and everything in
    // it.
    std::unique_ptr<QTemporaryDir> data;
};

void TestCliHistory::initTestCase()
{
    QVERIFY(site.isListening());
    // QSKIP ends the whole test when this user cannot execute the built program.
    if (::access(PELIKARD_CLI_PATH, X_OK) != 0)
        QSKIP("this user cannot run the program where the build left it");
}

void TestCliHistory::init()
{
    // Each case starts with no history.
    data = std::make_unique<QTemporaryDir>();
    QVERIFY(data->isValid());
    // changesAndTrendFollowTheTerms switches to the second results, so each case sets the first
    // ones back.
    firstResults();
}

void TestCliHistory::firstResults()
{
    // The first cell is a header; the rest are weight and phrase pairs: tea 120, green tea 40, tea
    // cups 30, tea pot 10.
    site.results[u"tea"_s] =
        SuggestionSite::cellsPage({u"Count"_s, u"120"_s, u"tea"_s, u"40"_s, u"green tea"_s, u"30"_s,
                                   u"tea cups"_s, u"10"_s, u"tea pot"_s});
}

void TestCliHistory::secondResults()
{
    // Compared with firstResults: green tea falls to 20, tea cups rises to 50, tea pot is gone,
    // tea bag is new at 5, and tea stays at 120.
    site.results[u"tea"_s] =
        SuggestionSite::cellsPage({u"Count"_s, u"120"_s, u"tea"_s, u"20"_s, u"green tea"_s, u"50"_s,
                                   u"tea cups"_s, u"5"_s, u"tea bag"_s});
}

CliRun TestCliHistory::research(const QStringList& extra)
{
    return CliRun::run(
        QStringLiteral(PELIKARD_CLI_PATH),
        QStringList{u"research"_s, u"-q"_s, u"--pause"_s, u"1"_s, u"--service"_s, site.host()} +
            extra + QStringList{u"tea"_s},
        CliRun::testEnvironment(data->path()));
}

CliRun TestCliHistory::history(const QStringList& arguments)
{
    return CliRun::run(QStringLiteral(PELIKARD_CLI_PATH), QStringList{u"history"_s} + arguments,
                       CliRun::testEnvironment(data->path()));
}

void TestCliHistory::researchIsListed_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("separator");
    // The table pads with spaces, so its cells are split on two spaces and then trimmed.
    QTest::newRow("table") << u"table"_s << u"id  started"_s << u"  "_s;
    QTest::newRow("csv") << u"csv"_s << u"id,started,terms,source,phrases,pages,outcome"_s
                         << u","_s;
    QTest::newRow("tsv") << u"tsv"_s << u"id\tstarted\tterms\tsource\tphrases\tpages\toutcome"_s
                         << u"\t"_s;
}

void TestCliHistory::researchIsListed()
{
    QFETCH(QString, format);
    QFETCH(QString, header);
    QFETCH(QString, separator);
    const CliRun run = research();
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err, QByteArray());
    QVERIFY(run.out.contains("120=tea"));

    const CliRun listed = history({u"list"_s, u"--format"_s, format});
    QCOMPARE(listed.status, 0);
    const QStringList rows = lines(listed.out);
    QCOMPARE(rows.size(), 2);
    QVERIFY2(rows.at(0).startsWith(header), qPrintable(rows.at(0)));
    // SkipEmptyParts drops the empty pieces left where the table padding is wider than one
    // separator.
    QStringList cells = rows.at(1).split(separator, Qt::SkipEmptyParts);
    for (QString& cell : cells)
        cell = cell.trimmed();
    // Columns: id, started, terms, source, phrases, pages, outcome.
    QCOMPARE(cells.size(), 7);
    QCOMPARE(cells.at(0), u"1"_s);
    const QDateTime started = QDateTime::fromString(cells.at(1), Qt::ISODate);
    QVERIFY(started.isValid());
    // The start time is in ISO form and within two minutes of now.
    QVERIFY(qAbs(started.secsTo(QDateTime::currentDateTime())) < 120);
    // 4 phrases from one page. Using --service is recorded as the built-in source.
    QCOMPARE(cells.mid(2), (QStringList{u"tea"_s, u"built-in"_s, u"4"_s, u"1"_s, u"finished"_s}));
}

void TestCliHistory::showGivesTheRunAndItsPhrases()
{
    QCOMPARE(research().status, 0);
    const CliRun listed = history({u"list"_s, u"--format"_s, u"json"_s, u"--terms"_s, u"tea"_s});
    QCOMPARE(listed.status, 0);
    const QJsonArray runs = QJsonDocument::fromJson(listed.out).array();
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs.at(0)[u"terms"_s].toString(), u"tea"_s);
    QCOMPARE(runs.at(0)[u"outcome"_s].toString(), u"finished"_s);
    // Filtering on a term that no run used leaves only the header line.
    QCOMPARE(lines(history({u"list"_s, u"--terms"_s, u"coffee"_s}).out).size(), 1);

    const CliRun shown = history({u"show"_s, u"1"_s});
    QCOMPARE(shown.status, 0);
    const QStringList rows = lines(shown.out);
    QVERIFY(rows.contains(u"terms\ttea"_s));
    QVERIFY(rows.contains(u"source\tbuilt-in"_s));
    QVERIFY(rows.contains(u"outcome\tfinished"_s));
    // The run's fields come first as name and value lines. The last four lines are its phrases,
    // weight then phrase, highest weight first.
    QCOMPARE(rows.mid(rows.size() - 4),
             (QStringList{u"120\ttea"_s, u"40\tgreen tea"_s, u"30\ttea cups"_s, u"10\ttea pot"_s}));
}

void TestCliHistory::changesAndTrendFollowTheTerms()
{
    QCOMPARE(research().status, 0);
    secondResults();
    QCOMPARE(research().status, 0);
    // Each row shows the kind of change, the earlier weight, the newer weight, the difference and
    // the phrase: tea bag 0 to 5, tea pot 10 to 0, tea cups 30 to 50, green tea 40 to 20. tea,
    // unchanged at 120, is not listed.
    const QStringList expected{u"new\t0\t5\t+5\ttea bag"_s, u"gone\t10\t0\t-10\ttea pot"_s,
                               u"risen\t30\t50\t+20\ttea cups"_s,
                               u"fallen\t40\t20\t-20\tgreen tea"_s};
    const CliRun newest = history({u"changes"_s});
    QCOMPARE(newest.status, 0);
    QCOMPARE(lines(newest.out), expected);
    // Without arguments, changes compares the newest run with the one before it, which here is run
    // 2 since run 1.
    QCOMPARE(lines(history({u"changes"_s, u"2"_s, u"--since"_s, u"1"_s}).out), expected);
    // The first run has none before it.
    const CliRun first = history({u"changes"_s, u"1"_s});
    QCOMPARE(first.status, exitUsage);
    QVERIFY(first.err.contains("no earlier run"));

    // The phrase is matched regardless of case. The first column is the run and the third is the
    // weight.
    const CliRun trend = history({u"trend"_s, u"Tea Cups"_s});
    QCOMPARE(trend.status, 0);
    QStringList weights;
    for (const QString& row : lines(trend.out))
        weights.append(row.section(u'\t', 0, 0) + u'=' + row.section(u'\t', 2, 2));
    QCOMPARE(weights, (QStringList{u"1=30"_s, u"2=50"_s}));
    // One row per run with terms "tea", including run 1, where tea bag did not appear.
    QCOMPARE(lines(history({u"trend"_s, u"tea bag"_s, u"--terms"_s, u"tea"_s}).out).size(), 2);
    QVERIFY(history({u"trend"_s, u"tea bag"_s}).out.startsWith("1\t"));
    // A run without the phrase shows "-" in place of a weight.
    QVERIFY(lines(history({u"trend"_s, u"tea bag"_s}).out).at(0).endsWith(u"\t-"_s));
}

void TestCliHistory::deleteAndPrune()
{
    // Three runs, numbered 1 to 3.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(research().status, 0);
    const CliRun deleted = history({u"delete"_s, u"2"_s});
    QCOMPARE(deleted.status, 0);
    QCOMPARE(deleted.out, QByteArray("Deleted run 2.\n"));
    const auto ids = [this] {
        QStringList found;
        // mid(1) skips the header line.
        for (const QString& row : lines(history({u"list"_s, u"--format"_s, u"tsv"_s}).out).mid(1))
            found.append(row.section(u'\t', 0, 0));
        return found;
    };
    // The list is newest first, and deleting 2 does not renumber the others.
    QCOMPARE(ids(), (QStringList{u"3"_s, u"1"_s}));
    // The runs were all just made, so none is older than the limit of 1.
    QCOMPARE(history({u"prune"_s, u"--older-than"_s, u"1"_s}).out, QByteArray("Removed 0 runs.\n"));
    const CliRun pruned = history({u"prune"_s, u"--keep"_s, u"1"_s});
    QCOMPARE(pruned.status, 0);
    // Keeping 1 removes run 1, the only older run left.
    QCOMPARE(pruned.out, QByteArray("Removed 1 runs.\n"));
    QCOMPARE(ids(), QStringList{u"3"_s});
}

void TestCliHistory::unknownRun_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("show") << QStringList{u"show"_s, u"9"_s};
    QTest::newRow("delete") << QStringList{u"delete"_s, u"9"_s};
    QTest::newRow("changes") << QStringList{u"changes"_s, u"9"_s};
    QTest::newRow("changes since") << QStringList{u"changes"_s, u"--since"_s, u"9"_s};
}

void TestCliHistory::unknownRun()
{
    QFETCH(QStringList, arguments);
    // The history holds one run, so 9 names nothing for every action that takes a run.
    QCOMPARE(research().status, 0);
    const CliRun run = history(arguments);
    QCOMPARE(run.status, exitUsage);
    QCOMPARE(run.out, QByteArray());
    // The message must match exactly, with nothing on standard output.
    QCOMPARE(run.err, QByteArray("pelikard-cli: The history holds no run 9.\n"));
}

void TestCliHistory::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // These arguments start with "history" themselves because the run is started directly, not
    // through history().
    QTest::newRow("no action") << QStringList{u"history"_s} << u"history takes list, show"_s;
    QTest::newRow("unknown action")
        << QStringList{u"history"_s, u"forget"_s} << u"history takes list, show"_s;
    QTest::newRow("show without run")
        << QStringList{u"history"_s, u"show"_s} << u"history show needs a run."_s;
    QTest::newRow("run not a number") << QStringList{u"history"_s, u"show"_s, u"one"_s}
                                      << u"A run is given by its number, not \"one\"."_s;
    // Run numbers start at 1, so 0 is refused like a word.
    QTest::newRow("run zero") << QStringList{u"history"_s, u"delete"_s, u"0"_s} << u"not \"0\""_s;
    QTest::newRow("bad format") << QStringList{u"history"_s, u"list"_s, u"--format"_s, u"xlsx"_s}
                                << u"--format takes table, csv, tsv or json"_s;
    QTest::newRow("format elsewhere")
        << QStringList{u"history"_s, u"show"_s, u"1"_s, u"--format"_s, u"csv"_s}
        << u"history show takes no option --format."_s;
    QTest::newRow("prune without limit")
        << QStringList{u"history"_s, u"prune"_s} << u"--keep N or"_s;
    QTest::newRow("prune with both")
        << QStringList{u"history"_s, u"prune"_s, u"--keep"_s, u"1"_s, u"--older-than"_s, u"2"_s}
        << u"--keep N or"_s;
    QTest::newRow("negative keep") << QStringList{u"history"_s, u"prune"_s, u"--keep"_s, u"-1"_s}
                                   << u"--keep takes a whole number"_s;
    QTest::newRow("trend without phrase")
        << QStringList{u"history"_s, u"trend"_s} << u"needs a phrase"_s;
    // An option research takes is still refused by history.
    QTest::newRow("research option") << QStringList{u"history"_s, u"list"_s, u"--pause"_s, u"5"_s}
                                     << u"history takes no option --pause."_s;
}

void TestCliHistory::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const CliRun run = CliRun::run(QStringLiteral(PELIKARD_CLI_PATH), arguments,
                                   CliRun::testEnvironment(data->path()));
    QCOMPARE(run.status, exitUsage);
    const QStringList err = lines(run.err);
    // Every usage error is one message line followed by the help hint.
    QCOMPARE(err.size(), 2);
    QVERIFY2(err.at(0).startsWith(u"pelikard-cli: "_s) && err.at(0).contains(message),
             qPrintable(err.at(0)));
    QCOMPARE(err.at(1), u"Try 'pelikard-cli --help' for more information."_s);
    QCOMPARE(run.out, QByteArray());
}

void TestCliHistory::noHistoryStoresNothing()
{
    const CliRun run = research({u"--no-history"_s});
    QCOMPARE(run.status, 0);
    QVERIFY(run.out.contains("120=tea"));
    // The history file is never created.
    QVERIFY(!QFile::exists(historyFile()));
    const CliRun refused = CliRun::run(QStringLiteral(PELIKARD_CLI_PATH),
                                       {u"convert"_s, u"--no-history"_s, u"a.okr"_s, u"b.csv"_s},
                                       CliRun::testEnvironment(data->path()));
    QCOMPARE(refused.status, exitUsage);
}

void TestCliHistory::garbageFileIsSetAside()
{
    QVERIFY(QDir().mkpath(data->filePath(u"pelikard"_s)));
    // 4096 bytes of 'x' where the history file should be.
    const QByteArray garbage(4096, 'x');
    QVERIFY(TestFiles::write(historyFile(), garbage));
    // A reference run with its own temporary data folder and no history. The folder exists only
    // inside the lambda and is removed after the run.
    const CliRun plain = [this] {
        QTemporaryDir other;
        return CliRun::run(QStringLiteral(PELIKARD_CLI_PATH),
                           {u"research"_s, u"-q"_s, u"--no-history"_s, u"--pause"_s, u"1"_s,
                            u"--service"_s, site.host(), u"tea"_s},
                           CliRun::testEnvironment(other.path()));
    }();

    const CliRun run = research();
    QCOMPARE(run.status, 0);
    // The unusable history changes neither the status nor the output.
    QCOMPARE(run.out, plain.out);
    const QStringList err = lines(run.err);
    // The only thing added to standard error is one line naming both the history file and where it
    // was moved.
    QCOMPARE(err.size(), 1);
    const QStringList aside = QDir(data->filePath(u"pelikard"_s))
                                  .entryList({u"history.sqlite.unreadable-*"_s}, QDir::Files);
    // The bad file is renamed with a "history.sqlite.unreadable-" prefix, not deleted.
    QCOMPARE(aside.size(), 1);
    const QString asidePath = data->filePath(u"pelikard/"_s + aside.constFirst());
    QVERIFY2(err.at(0).contains(historyFile()) && err.at(0).contains(asidePath),
             qPrintable(err.at(0)));
    // Moved with its content intact.
    QCOMPARE(TestFiles::read(asidePath), garbage);
    // Stored in the new file.
    QCOMPARE(lines(history({u"list"_s}).out).size(), 2);
}

QTEST_GUILESS_MAIN(TestCliHistory)
#include "tst_clihistory.moc"
