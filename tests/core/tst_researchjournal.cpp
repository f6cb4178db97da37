// The journal of a research that runs: written as it goes, removed when the
// research ends, read back at start to go on where it stopped.
#include "core/files/BackgroundSync.h"
#include "core/html/MarkupBudget.h"
#include "core/research/ResearchEngine.h"
#include "core/research/ResearchJournal.h"
#include "core/research/ResearchTexts.h"
#include "core/session/ResultLists.h"
#include "support/EngineFixture.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

namespace
{

using namespace ScriptedSite;

// The term holds a tab, a newline, a percent sign and a non-ASCII letter, and one sub-page address
// is empty. Encoding must therefore keep separators and empty fields intact. The two done pages
// are one loaded with a pair and one not loaded.
JournalState sample()
{
    JournalState state;
    state.term = u"tab\there, new\nline % and ü"_s;
    state.resultPhrases = {u"red car"_s, u"red cars"_s};
    state.resultWeights = {u"120"_s, u"40"_s};
    state.subPages = {subAddress(0), QString(), subAddress(2)};
    state.done = {{true, {u"a"_s}, {u"1"_s}}, {false, {}, {}}};
    return state;
}

} // namespace

class TestResearchJournal : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void readsBackWhatItWrote();
    void unreadable_data();
    void unreadable();
    void setAsideMovesIt();

    void writtenAsItGoes();
    void syncsBehindTheWriter();
    void removedWhenTheResearchEnds_data();
    void removedWhenTheResearchEnds();
    void resumedEqualsUninterrupted_data();
    void resumedEqualsUninterrupted();

private:
    // The result page has two phrases and four links. The second link has no page and fails, and
    // the others add tea cups and Red Car, tea pot, and blue car.
    struct Fixture : EngineFixture {
        explicit Fixture(const QString& path) : journal(path)
        {
            engine.setJournal(&journal);
            resultSource.pages[resultAddress()] =
                page({u"Count"_s, u"120"_s, u"red car"_s, u"40"_s, u"red cars"_s},
                     {subAddress(0), u"http://sub.test/missing"_s, subAddress(2), subAddress(3)});
            subSource.pages[subAddress(0)] =
                page({u"h"_s, u"30"_s, u"tea cups"_s, u"5"_s, u"Red Car"_s});
            subSource.pages[subAddress(2)] = page({u"h"_s, u"2"_s, u"tea pot"_s});
            subSource.pages[subAddress(3)] = page({u"h"_s, u"70"_s, u"blue car"_s});
        }
        ResearchJournal journal;

        // This also waits for the progress view to close, so boxes and the journal file are
        // checked only after the finish.
        bool settled() const { return EngineFixture::settled() && !view.progressOpen; }
    };
    // The data subdirectory does not exist at first; tests that write raw bytes create it with
    // mkpath.
    QString path() const { return m_dir->filePath(u"data/research.journal"_s); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestResearchJournal::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestResearchJournal::cleanup()
{
    m_dir.reset();
}

// begin writes the state without its done pages, and pageDone then adds each page at its index.
// Reading back must give the whole state.
void TestResearchJournal::readsBackWhatItWrote()
{
    ResearchJournal journal(path());
    JournalState state = sample();
    JournalState first = state;
    first.done.clear();
    QVERIFY(journal.begin(first));
    for (int i = 0; i < state.done.size(); ++i)
        QVERIFY(journal.pageDone(i, state.done.at(i)));
    JournalState read;
    QString why;
    QCOMPARE(journal.read(&read, &why), ResearchJournal::Found::Readable);
    QCOMPARE(read, state);
    // Parsing the encoded bytes must give back the same state, with no file involved.
    QCOMPARE(ResearchJournal::parse(ResearchJournal::encode(state)), std::optional(state));
    journal.remove();
    // Once removed, the journal reads as Nothing rather than Unreadable.
    QCOMPARE(journal.read(&read, &why), ResearchJournal::Found::Nothing);
}

void TestResearchJournal::unreadable_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("why");
    const QByteArray whole = ResearchJournal::encode(sample());
    // Losing the last three bytes cuts the final line short, and the next row keeps only the head.
    // Both, like empty input, count as cut short rather than foreign.
    QTest::newRow("cut short in a line") << whole.left(whole.size() - 3) << u"cut short"_s;
    QTest::newRow("cut short after the head")
        << whole.left(whole.indexOf('\n') + 1) << u"cut short"_s;
    QTest::newRow("empty") << QByteArray() << u"cut short"_s;
    // Bytes without the journal head are not a research journal, whatever lines follow.
    QTest::newRow("garbage") << QByteArray("\x01\x02garbage\n\n\n\n\n") << u"not a research"_s;
    // A higher version number in the head is refused as newer instead of being read with these
    // rules.
    QTest::newRow("newer version")
        << QByteArray(whole).replace("pelikard-journal\t1", "pelikard-journal\t2") << u"newer"_s;
    QTest::newRow("page out of order")
        << QByteArray(whole).replace("page\t1", "page\t5") << u"line 6"_s;
    QTest::newRow("pair count too large")
        << QByteArray(whole).replace("result\t2", "result\t9") << u"line 3"_s;
    QTest::newRow("sub-page count wrong")
        << QByteArray(whole).replace("subpages\t3", "subpages\t4") << u"line 4"_s;
    // No page holds more links or cells than the page loader lets it hold
    // elements; a journal claiming more would take hours or gigabytes.
    const qsizetype most = qsizetype(MarkupBudget::maxElements);
    const QByteArray head = whole.left(whole.indexOf("subpages"));
    QTest::newRow("more sub-pages than a page links")
        << head + "subpages\t" + QByteArray::number(most + 1) + QByteArray(most + 1, '\t') + '\n'
        << u"line 4"_s;
    const QByteArray pages = whole.left(whole.indexOf("page\t0"));
    QTest::newRow("more phrases than a page holds")
        << pages + "page\t0\tloaded\t" + QByteArray::number(most + 1) + QByteArray(most + 1, '\t') +
               '\n'
        << u"line 5"_s;
    // With a phrase count of 0, the most + 1 cells that follow can only be counted as weights, one
    // past the bound.
    QTest::newRow("more weights than a page holds")
        << pages + "page\t0\tloaded\t0" + QByteArray(most + 1, '\t') + '\n'
        << u"line 5"_s;
    // Pages each within bounds, together past what a research holds: empty
    // cells cost memory all the same.
    QByteArray full = head + "subpages\t20" + QByteArray(20, '\t') + '\n';
    for (int i = 0; i < 17; ++i)
        full += "page\t" + QByteArray::number(i) + "\tloaded\t0" + QByteArray(most, '\t') + '\n';
    QTest::newRow("more entries than a research holds") << full << u"line 20"_s;
}

void TestResearchJournal::unreadable()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    // path() lies in a data subdirectory that the fresh temporary directory lacks.
    QVERIFY(QDir().mkpath(QFileInfo(path()).absolutePath()));
    QVERIFY(TestFiles::write(path(), bytes));
    JournalState read;
    QString reason;
    QCOMPARE(ResearchJournal(path()).read(&read, &reason), ResearchJournal::Found::Unreadable);
    // Only a word of the reason is matched, so the rest of its wording may vary.
    QVERIFY2(reason.contains(why), qPrintable(reason));
}

void TestResearchJournal::setAsideMovesIt()
{
    QVERIFY(QDir().mkpath(QFileInfo(path()).absolutePath()));
    QVERIFY(TestFiles::write(path(), "cut"));
    // setAside returns where the unreadable journal now lies. Its bytes are unchanged there, and
    // the old path is free.
    const QString aside = ResearchJournal(path()).setAside();
    QVERIFY(!QFile::exists(path()));
    QCOMPARE(TestFiles::read(aside), QByteArray("cut"));
}

// With sub-page 2 held, only sub-page 0 and the failing link can finish before the journal is
// read.
void TestResearchJournal::writtenAsItGoes()
{
    Fixture f(path());
    f.subSource.held.insert(subAddress(2));
    f.engine.setSearchTerm(term);
    f.engine.start();
    // Three requests mean the held sub-page is in flight, so exactly two pages are done.
    QTRY_COMPARE(f.subSource.asked.size(), 3);
    JournalState state;
    QString why;
    QCOMPARE(f.journal.read(&state, &why), ResearchJournal::Found::Readable);
    QCOMPARE(state.term, term);
    QCOMPARE(state.resultPhrases, (QStringList{u"red car"_s, u"red cars"_s}));
    QCOMPARE(state.subPages.size(), 4);
    QCOMPARE(state.done.size(), 2);
    QCOMPARE(state.done.at(0),
             (JournalState::Page{true, {u"tea cups"_s, u"Red Car"_s}, {u"30"_s, u"5"_s}}));
    // The failed link is journalled as a page equal to a default Page: not loaded, with no phrases
    // or weights.
    QCOMPARE(state.done.at(1), JournalState::Page{});
}

// The disk is waited for on a thread of its own; what it says still comes back.
void TestResearchJournal::syncsBehindTheWriter()
{
    // Each dirty() after a flush asks BackgroundSync for a sync of this descriptor. finish returns
    // the error code, 0 when every sync succeeded.
    QFile file(m_dir->filePath(u"synced"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    {
        BackgroundSync sync(file.handle());
        for (int i = 0; i < 50; ++i) {
            QVERIFY(file.write("line\n") == 5 && file.flush());
            sync.dirty();
        }
        QCOMPARE(sync.finish(), 0);
        // The error has already been returned by finish, so nothing is left to take.
        QCOMPARE(sync.takeError(), 0);
    }
    // A descriptor that is no file's: the failure is told once.
    BackgroundSync broken(-1);
    broken.dirty();
    QCOMPARE(broken.finish(), EBADF);
    QCOMPARE(broken.takeError(), 0);
    // A later dirty() fails again, but the error arrives from the sync thread. Codes are ORed
    // until one appears, and it must be EBADF alone.
    broken.dirty();
    int told = 0;
    QTRY_VERIFY((told |= broken.takeError()) != 0);
    QCOMPARE(told, EBADF);
}

// Four ways a research ends; each must leave no journal file behind.
void TestResearchJournal::removedWhenTheResearchEnds_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("finished") << u"finished"_s;
    QTest::newRow("cancelled") << u"cancelled"_s;
    QTest::newRow("result page failed") << u"result page failed"_s;
    QTest::newRow("Reset") << u"reset"_s;
}

void TestResearchJournal::removedWhenTheResearchEnds()
{
    QFETCH(QString, end);
    Fixture f(path());
    if (end == u"cancelled"_s) {
        // Without AutoSkip, the scripted "no" to the failing link's question cancels the research.
        f.engine.setAutoSkip(false);
        f.view.answers = {false};
    } else if (end == u"result page failed"_s) {
        // A journal left from before is no longer this research's.
        QVERIFY(f.journal.begin(sample()));
        // With no pages scripted, the result page fails, and the journal begun just before must
        // still be removed.
        f.resultSource.pages.clear();
    } else if (end == u"reset"_s) {
        // The held sub-page keeps the research running, so reset interrupts it while the journal
        // exists.
        f.subSource.held.insert(subAddress(2));
    }
    f.engine.setSearchTerm(term);
    f.engine.start();
    if (end == u"reset"_s) {
        QTRY_COMPARE(f.subSource.asked.size(), 3);
        QVERIFY(QFile::exists(path()));
        f.engine.reset();
    }
    QTRY_VERIFY(f.settled());
    QVERIFY(!QFile::exists(path()));
}

void TestResearchJournal::resumedEqualsUninterrupted_data()
{
    // The number of sub-pages that answered before the kill: 0 right after the result page, 2
    // after sub-page 0 and the failing link, 3 all but the last, 4 all.
    QTest::addColumn<int>("doneBeforeKill");
    QTest::newRow("after the result page") << 0;
    QTest::newRow("after a failed page") << 2;
    QTest::newRow("all but the last") << 3;
    QTest::newRow("all done") << 4;
}

void TestResearchJournal::resumedEqualsUninterrupted()
{
    QFETCH(int, doneBeforeKill);
    QStringList grid;
    QStringList boxes;
    {
        // An uninterrupted run in its own directory gives the grid and boxes that the resumed run
        // must match.
        Fixture clean(m_dir->filePath(u"clean/research.journal"_s));
        clean.engine.setSearchTerm(term);
        clean.engine.start();
        QTRY_VERIFY(clean.settled());
        grid = clean.lists.grid().lines();
        boxes = clean.view.boxes();
    }
    QByteArray journal;
    QStringList askedBefore;
    {
        // The research stops dead where the next sub-page never answers, as
        // if the program were killed there.
        Fixture killed(path());
        const QStringList order{subAddress(0), u"http://sub.test/missing"_s, subAddress(2),
                                subAddress(3)};
        // The link at index doneBeforeKill is held and never answers. With all four done, nothing
        // is held and the answers are emptied, so the research finishes.
        if (doneBeforeKill < order.size())
            killed.subSource.held.insert(order.at(doneBeforeKill));
        else
            killed.view.answers = {};
        killed.engine.setSearchTerm(term);
        killed.engine.start();
        // Waits until the held request has gone out (doneBeforeKill + 1 requests, at most 4) and
        // none is pending, then copies the journal as it stands.
        QTRY_COMPARE(killed.subSource.asked.size(), std::min(doneBeforeKill + 1, 4));
        QTRY_COMPARE(killed.subSource.pending, 0);
        journal = TestFiles::read(path());
        askedBefore = killed.subSource.asked;
        killed.engine.setJournal(nullptr);
    }
    // A finished research removes its journal, as removedWhenTheResearchEnds shows.
    if (doneBeforeKill == 4)
        return; // A research that finished leaves nothing to resume.
    // The saved bytes are put back where the resumed fixture's journal reads them.
    QVERIFY(TestFiles::write(path(), journal));

    Fixture resumed(path());
    JournalState state;
    QString why;
    QCOMPARE(resumed.journal.read(&state, &why), ResearchJournal::Found::Readable);
    // The held page never answered, so only the pages before it are journalled as done.
    QCOMPARE(state.done.size(), doneBeforeKill);
    // Resuming skips the result page entirely and asks only for sub-pages from index
    // doneBeforeKill on.
    resumed.engine.resume(state);
    QTRY_VERIFY(resumed.settled());
    QVERIFY(resumed.resultSource.asked.isEmpty());
    // No page asked for twice: the killed run's last request never completed.
    QStringList all = askedBefore.mid(0, doneBeforeKill) + resumed.subSource.asked;
    QCOMPARE(all, (QStringList{subAddress(0), u"http://sub.test/missing"_s, subAddress(2),
                               subAddress(3)}));
    // Resumed output must equal the clean run's, and finishing removes the journal.
    QCOMPARE(resumed.lists.grid().lines(), grid);
    QCOMPARE(resumed.view.boxes(), boxes);
    QVERIFY(!QFile::exists(path()));
}

QTEST_GUILESS_MAIN(TestResearchJournal)
#include "tst_researchjournal.moc"
