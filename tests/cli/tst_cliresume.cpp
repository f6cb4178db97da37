// pelikard-cli killed halfway through a research, then resumed: no page is
// asked for twice and the output is that of a run never interrupted. Runs
// keep their journals in a data folder of the test's own.
#include "core/research/ResearchJournal.h"
#include "support/CliRun.h"
#include "support/SuggestionSite.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{
// The result page for "long" links this many sub-pages, /long/0 to /long/5.
constexpr int subPageCount = 6;
// The exit status when --resume finds nothing it can resume.
constexpr int exitNothingToResume = 5;

// The summary at the end of standard error, from its figures on.
QString summaryOf(const QByteArray& err)
{
    // With MultilineOption, ^ matches at the start of any line. Everything from the figures to the
    // end is returned, including the "failed:" lines. Without a summary, the result is empty.
    static const QRegularExpression figures(u"^\\d+ phrases, \\d+ pages loaded"_s,
                                            QRegularExpression::MultilineOption);
    const QString text = QString::fromUtf8(err);
    const QRegularExpressionMatch match = figures.match(text);
    return match.hasMatch() ? text.mid(match.capturedStart()) : QString();
}
} // namespace

class TestCliResume : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void killedThenResumed();
    void resumedWithFailuresDone();
    void nothingToResume_data();
    void nothingToResume();
    void runsSideBySide();
    void newestFreeJournalResumed();

private:
    QString dataHome() const { return dir.filePath(u"data"_s); }
    // Where journals, their locks and set-aside journals are kept. It lives in the shared
    // temporary folder, so init empties it between cases.
    QString folder() const { return dataHome() + u"/pelikard-cli"_s; }
    // The one journal name of earlier versions, still resumed.
    QString journalPath() const { return folder() + u"/research.journal"_s; }
    // Every run's journal, and the locks left beside them.
    QStringList journals() const
    {
        // Journal names start with "research" and end in ".journal", so every run's journal is
        // matched.
        return QDir(folder()).entryList({u"research*.journal"_s}, QDir::Files);
    }
    QStringList locks() const { return QDir(folder()).entryList({u"*.lock"_s}, QDir::Files); }
    QProcessEnvironment environment() const { return CliRun::testEnvironment(dataHome()); }
    CliRun cli(const QStringList& arguments) const
    {
        return CliRun::run(QStringLiteral(PELIKARD_CLI_PATH), arguments, environment());
    }
    // The research options except what is asked. Callers append a term or --resume.
    QStringList common(const QString& pauseMs, const QString& out) const
    {
        return {u"research"_s, u"--pause"_s, pauseMs, u"--service"_s, site.host(), u"--out"_s, out};
    }
    // The target of each request the site received, such as "/long/3". Requests for the result
    // page are included.
    QStringList requested() const
    {
        QStringList paths;
        for (const QByteArray& request : site.received)
            paths.append(QString::fromLatin1(request.split(' ').value(1)));
        return paths;
    }
    // Of the one journal in the folder.
    int journalPagesDone() const
    {
        const QStringList names = journals();
        JournalState state;
        QString why;
        // -1 unless there is exactly one journal and it reads as Readable; otherwise the number of
        // sub-pages it records as done.
        return names.size() == 1 &&
                       ResearchJournal(folder() + u'/' + names.first()).read(&state, &why) ==
                           ResearchJournal::Found::Readable
                   ? int(state.done.size())
                   : -1;
    }
    // A journal left by a killed run: the term "long", the first `done` sub-pages done.
    QString leftJournal(const QString& name, int done) const
    {
        JournalState state;
        state.term = u"long"_s;
        state.resultPhrases = QStringList{u"long"_s, u"longer"_s};
        state.resultWeights = QStringList{u"100"_s, u"50"_s};
        state.subPages = subPages;
        // Done entry i holds "phrase i" at weight 10 + i, as sub-page i would have given.
        for (int i = 0; i < done; ++i)
            state.done.append({true, {u"phrase %1"_s.arg(i)}, {QString::number(10 + i)}});
        const QString path = folder() + u'/' + name;
        // Returns an empty path when the journal could not be written.
        return ResearchJournal(path).begin(state) ? path : QString();
    }
    QStringList asideFiles() const
    {
        return QDir(dataHome() + u"/pelikard-cli"_s)
            .entryList({u"research.journal.unreadable-*"_s}, QDir::Files);
    }

    SuggestionSite site;
    QTemporaryDir dir;
    QStringList subPages;
};

void TestCliResume::initTestCase()
{
    QVERIFY(site.isListening());
    QVERIFY(dir.isValid());
    for (int i = 0; i < subPageCount; ++i) {
        const QByteArray path = "/long/" + QByteArray::number(i);
        subPages.append(site.url(QString::fromLatin1(path)));
        // Sub-page i carries "phrase i" at weight 10 + i and "shared" at 7. Every sub-page carries
        // "shared".
        site.page(path, SuggestionSite::cellsPage({u"h"_s, QString::number(10 + i),
                                                   u"phrase %1"_s.arg(i), u"7"_s, u"shared"_s}));
    }
    site.results[u"long"_s] = SuggestionSite::cellsPage(
        {u"Count"_s, u"100"_s, u"long"_s, u"50"_s, u"longer"_s}, subPages);
}

void TestCliResume::init()
{
    // Removes journals, locks and set-aside journals left by earlier cases, including those of
    // killed runs.
    for (const QString& name : journals() + locks() + asideFiles())
        QFile::remove(folder() + u'/' + name);
    site.received.clear();
    site.terms.clear();
}

void TestCliResume::killedThenResumed()
{
    const QString uninterruptedOut = dir.filePath(u"uninterrupted.okr"_s);
    const CliRun uninterrupted = cli(common(u"1"_s, uninterruptedOut) + QStringList{u"long"_s});
    QCOMPARE(uninterrupted.status, 0);
    // A run that finishes leaves no journal.
    QCOMPARE(journals(), QStringList());
    site.received.clear();
    site.terms.clear();

    // A long pause after each sub-page: the run is killed during one, after the
    // journal has recorded the page before it.
    const QString out = dir.filePath(u"resumed.okr"_s);
    QProcess killed;
    killed.setProcessEnvironment(environment());
    killed.start(QStringLiteral(PELIKARD_CLI_PATH),
                 common(u"3000"_s, out) + QStringList{u"-q"_s, u"long"_s});
    QVERIFY(killed.waitForStarted());
    // The run is waited on until it has asked for /long/1 and its journal records two pages done.
    // With a 3 s pause, it is then pausing before /long/2.
    QTRY_VERIFY_WITH_TIMEOUT(requested().contains(u"/long/1"_s), 30'000);
    QTRY_COMPARE_WITH_TIMEOUT(journalPagesDone(), 2, 30'000);
    killed.kill();
    QVERIFY(killed.waitForFinished());
    QCOMPARE(killed.exitStatus(), QProcess::CrashExit);
    QCOMPARE(site.terms, QStringList{u"long"_s});
    // The result page, /long/0 and /long/1.
    QCOMPARE(requested().size(), 3);
    // The output is written only at the end.
    QVERIFY(!QFile::exists(out));

    // --resume takes the term from the journal, so no term is given.
    const CliRun resumed = cli(common(u"1"_s, out) + QStringList{u"--resume"_s});
    QCOMPARE(resumed.status, 0);
    QCOMPARE(TestFiles::read(out), TestFiles::read(uninterruptedOut));
    QVERIFY(!summaryOf(uninterrupted.err).isEmpty());
    QCOMPARE(summaryOf(resumed.err), summaryOf(uninterrupted.err));
    // The result page once, every sub-page once, in order.
    QStringList expected;
    for (int i = 0; i < subPageCount; ++i)
        expected.append(u"/long/%1"_s.arg(i));
    // The requests are not cleared after the kill, so this list spans both runs. Each page appears
    // once, and the result page is not asked again.
    QStringList got = requested();
    QVERIFY(got.first().startsWith(QLatin1StringView(SuggestionSite::resultPath)));
    got.removeFirst();
    QCOMPARE(got, expected);
    QCOMPARE(site.terms, QStringList{u"long"_s});
    QCOMPARE(journals(), QStringList());
    QCOMPARE(locks(), QStringList());
}

void TestCliResume::resumedWithFailuresDone()
{
    // A journal as a killed run leaves it: three sub-pages done, one failed.
    JournalState state;
    state.term = u"long"_s;
    state.resultPhrases = QStringList{u"long"_s, u"longer"_s};
    state.resultWeights = QStringList{u"100"_s, u"50"_s};
    state.subPages = subPages;
    // The failed sub-page points at /gone, which the resumed run never asks.
    state.subPages[1] = site.url(u"/gone"_s);
    // Entries go in sub-page order: page 0 done, page 1 failed with nothing, page 2 done.
    state.done = {{true, {u"phrase 0"_s, u"shared"_s}, {u"10"_s, u"7"_s}},
                  {false, {}, {}},
                  {true, {u"phrase 2"_s, u"shared"_s}, {u"12"_s, u"7"_s}}};
    QVERIFY(ResearchJournal(journalPath()).begin(state));

    const QString out = dir.filePath(u"failures.okr"_s);
    const CliRun resumed = cli(common(u"1"_s, out) + QStringList{u"--resume"_s});
    QCOMPARE(resumed.status, 1);
    // Only the three sub-pages after those recorded are asked, and the result page is not asked
    // again.
    QCOMPARE(requested(), (QStringList{u"/long/3"_s, u"/long/4"_s, u"/long/5"_s}));
    // phrase 1 is missing because its page failed. "shared" is carried at 7 by five pages yet
    // shows as 7.
    QCOMPARE(TestFiles::read(out), QByteArray("100=long\r\n50=longer\r\n15=phrase 5\r\n"
                                              "14=phrase 4\r\n13=phrase 3\r\n12=phrase 2\r\n"
                                              "10=phrase 0\r\n7=shared\r\n"));
    // 6 pages loaded: the result page and sub-pages 0, 2, 3, 4 and 5. The earlier failure is
    // reported with its own reason.
    QCOMPARE(summaryOf(resumed.err),
             u"8 phrases, 6 pages loaded, 1 pages failed\n"
             "failed: %1: failed before the research was resumed\n"_s.arg(site.url(u"/gone"_s)));
    QVERIFY(!QFile::exists(journalPath()));
}

void TestCliResume::nothingToResume_data()
{
    QTest::addColumn<QByteArray>("journal");
    QTest::addColumn<QString>("told");
    JournalState state;
    state.term = u"long"_s;
    state.subPages = subPages;
    state.done = {{true, {u"phrase 0"_s}, {u"10"_s}}};
    const QByteArray whole = ResearchJournal::encode(state);
    QTest::newRow("no journal") << QByteArray() << u"No research to resume"_s;
    // Losing the last 4 bytes leaves an incomplete journal.
    QTest::newRow("cut short") << whole.left(whole.size() - 4) << u"cut short"_s;
    QTest::newRow("garbage") << QByteArray("\x00\xff garbage\n\n\n\n", 14)
                             << u"not a research journal"_s;
    QByteArray newer = whole;
    // The header line's version 1 is raised to 99.
    newer.replace("pelikard-journal\t1\n", "pelikard-journal\t99\n");
    QTest::newRow("newer version") << newer << u"newer version"_s;
    // A term of spaces counts as no term.
    state.term = u"   "_s;
    QTest::newRow("blank term") << ResearchJournal::encode(state) << u"no search term"_s;
}

void TestCliResume::nothingToResume()
{
    QFETCH(QByteArray, journal);
    QFETCH(QString, told);
    // A null journal means no file is written at all.
    if (!journal.isNull()) {
        QVERIFY(QDir().mkpath(dataHome() + u"/pelikard-cli"_s));
        QVERIFY(TestFiles::write(journalPath(), journal));
    }
    const QString out = dir.filePath(u"none.okr"_s);
    const CliRun run = cli(common(u"1"_s, out) + QStringList{u"--resume"_s});
    QCOMPARE(run.status, exitNothingToResume);
    QVERIFY2(QString::fromUtf8(run.err).contains(told), run.err.constData());
    // Without a journal, the message names the folder; otherwise it names the journal.
    QVERIFY2(QString::fromUtf8(run.err).contains(journal.isNull() ? folder() : journalPath()),
             run.err.constData());
    QVERIFY(!QFile::exists(out));
    QVERIFY(site.received.isEmpty());
    // An unreadable journal is set aside once, not offered again.
    QVERIFY(!QFile::exists(journalPath()));
    // The unreadable journal is moved aside with its bytes kept, so the next --resume does not
    // find it.
    QCOMPARE(asideFiles().size(), journal.isNull() ? 0 : 1);
    if (!journal.isNull())
        QCOMPARE(TestFiles::read(dataHome() + u"/pelikard-cli/"_s + asideFiles().constFirst()),
                 journal);
}

void TestCliResume::runsSideBySide()
{
    // A long pause after each sub-page: the slow run is in one while the others run.
    const QString slowOut = dir.filePath(u"slow.okr"_s);
    QProcess slow;
    slow.setProcessEnvironment(environment());
    slow.start(QStringLiteral(PELIKARD_CLI_PATH),
               common(u"3000"_s, slowOut) + QStringList{u"-q"_s, u"long"_s});
    QVERIFY(slow.waitForStarted());
    // Waits until the slow run has recorded at least one page and is pausing with its journal
    // held.
    QTRY_VERIFY_WITH_TIMEOUT(journalPagesDone() >= 1, 30'000);
    const QString slowJournal = folder() + u'/' + journals().constFirst();

    // Its journal is no other run's to resume while it runs.
    const CliRun early =
        cli(common(u"1"_s, dir.filePath(u"early.okr"_s)) + QStringList{u"--resume"_s});
    QCOMPARE(early.status, exitNothingToResume);
    // The running research's journal is refused, and nothing else is found.
    QVERIFY2(early.err.contains("belongs to a research still running"), early.err.constData());
    // Nor does a run that ends beside it remove it.
    const QString quickOut = dir.filePath(u"quick.okr"_s);
    // A full run of the same term, which also gives the reference output.
    const CliRun quick = cli(common(u"1"_s, quickOut) + QStringList{u"long"_s});
    QCOMPARE(quick.status, 0);
    // Only the slow run's journal is left; the quick run removed only its own.
    QCOMPARE(journals(), QStringList{QFileInfo(slowJournal).fileName()});

    slow.kill();
    QVERIFY(slow.waitForFinished());
    const int done = journalPagesDone();
    QVERIFY(done >= 1 && done < subPageCount);
    site.received.clear();
    const CliRun resumed = cli(common(u"1"_s, slowOut) + QStringList{u"--resume"_s});
    QCOMPARE(resumed.status, 0);
    QVERIFY2(resumed.err.contains(slowJournal.toUtf8()), resumed.err.constData());
    // Only the sub-pages not yet done are asked, without the result page.
    QCOMPARE(requested().size(), subPageCount - done);
    // A resumed run gives the same output as a run never interrupted.
    QCOMPARE(TestFiles::read(slowOut), TestFiles::read(quickOut));
    QCOMPARE(journals(), QStringList());
    QCOMPARE(locks(), QStringList());
}

void TestCliResume::newestFreeJournalResumed()
{
    // Three journals of "long": older with 4 sub-pages done, newer with 5, running with none.
    const QString older = leftJournal(u"research-older.journal"_s, 4);
    const QString newer = leftJournal(u"research-newer.journal"_s, 5);
    const QString running = leftJournal(u"research-running.journal"_s, 0);
    QVERIFY(!older.isEmpty() && !newer.isEmpty() && !running.isEmpty());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Modification times of 120, 60 and 0 seconds ago make "running" the newest and "older" the
    // oldest.
    for (const auto& [path, age] : {std::pair{older, 120}, {newer, 60}, {running, 0}}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(now.addSecs(-age), QFileDevice::FileModificationTime));
    }
    // This process holds the newest, as a research still running would.
    const int lock = ::open(QFile::encodeName(running + u".lock"_s).constData(),
                            O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    QVERIFY(lock >= 0);
    // LOCK_NB makes the test fail at once, not wait, if the lock is already taken.
    QCOMPARE(::flock(lock, LOCK_EX | LOCK_NB), 0);

    const QString out = dir.filePath(u"newest.okr"_s);
    for (const auto& [taken, asked] :
         {std::pair{newer, QStringList{u"/long/5"_s}}, {older, {u"/long/4"_s, u"/long/5"_s}}}) {
        site.received.clear();
        const CliRun run = cli(common(u"1"_s, out) + QStringList{u"--resume"_s});
        QCOMPARE(run.status, 0);
        QVERIFY2(run.err.contains("Resuming the research of \"long\" from " + taken.toUtf8() + '.'),
                 run.err.constData());
        QCOMPARE(requested(), asked);
        QVERIFY(!QFile::exists(taken));
    }
    site.received.clear();
    const CliRun none = cli(common(u"1"_s, out) + QStringList{u"--resume"_s});
    // Only the locked journal remains, so nothing can be resumed and no request goes out.
    QCOMPARE(none.status, exitNothingToResume);
    QVERIFY2(none.err.contains("belongs to a research still running"), none.err.constData());
    QVERIFY(site.received.isEmpty());
    ::close(lock);
    // Releasing the lock does not remove the journal.
    QCOMPARE(journals(), QStringList{u"research-running.journal"_s});
}

QTEST_GUILESS_MAIN(TestCliResume)
#include "tst_cliresume.moc"
