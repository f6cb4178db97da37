// The list tools in the main window: each opened from the Tools menu on a
// small grid, the word lists with their file, the word counts, the groups and
// the comparison with an earlier file.
#include "core/lists/ComparisonModel.h"
#include "core/lists/PhraseGroupsModel.h"
#include "core/lists/WordCountsModel.h"
#include "core/lists/WordListFile.h"
#include "gui/main/ListTools.h"
#include "gui/windows/ComparisonWindow.h"
#include "gui/windows/PhraseGroupsPanel.h"
#include "gui/windows/Windows.h"
#include "gui/windows/WordCountsPanel.h"
#include "gui/windows/WordListsDialog.h"
#include "support/GuiTestMain.h"
#include "support/MenuText.h"
#include "support/ModelText.h"
#include "support/TestFiles.h"
#include "support/WindowStart.h"
#include "support/WorkbookParts.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QThreadPool>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace
{

// Loaded as a file would be: the grid, its sorted copy and the lists.
const QStringList fixture{u"90=red shoes"_s, u"50=shoes red"_s,   u"30=red shorts"_s,
                          u"20=red shoe"_s,  u"10=cheap shoes"_s, u"5=blue hat"_s};

using ModelText::column;
using ModelText::rows;

} // namespace

// Each test runs against a fresh temporary folder and a freshly opened window set. Cleanup then
// fails the test if any message box is still recorded, so a test that expects a message must read
// it through shownTexts before it ends.
class TestListWindows : public QObject
{
    Q_OBJECT
private slots:
    // Recorded boxes are cleared before the window opens. A new QTemporaryDir also means the word
    // list file starts out absent in every test.
    void init();
    // The windows are destroyed before the check, so a box shown while closing also fails the
    // test. form is nulled because it pointed into them.
    void cleanup();

    void toolsMenuOpensEachTool();
    void wordListsSavedAndAppliedAtMerge();
    void wordListsReadAtStart();
    void wordListsFileFailures();
    void wordCountsFilterAndDoubleClick();
    void wordCountsAddToLeaveOut();
    void groupTreeAndExport();
    void panelsCountAwayFromTheWindow();
    void panelColumnsFitTheirContents();
    void compareTabs_data();
    void compareTabs();
    void compareReadFailure();
    void compareExports_data();
    void compareExports();

private:
    // Opens the window set on the test folder, the same folder that wordsFile points into.
    void start() { QVERIFY(WindowStart::open(windows, form, dir->path(), WindowStart::nowhere)); }
    // Menu items are found by object name; a missing one fails with that name as the message.
    void trigger(const char* item)
    {
        QAction* action = form->findChild<QAction*>(QString::fromLatin1(item));
        QVERIFY2(action, item);
        action->trigger();
    }
    // Tests that write this file restart the window so that it reads the file, as
    // wordListsReadAtStart does.
    QString wordsFile() const { return dir->filePath(QString::fromLatin1(WordListFile::fileName)); }
    // The lists typed into the dialog and OK clicked.
    void typeLists(const QString& leaveOut, const QString& keepOnly)
    {
        // The dialog is reached through listTools even when the menu never opened it, as in
        // wordListsFileFailures. OK is clicked by its object name.
        WordListsDialog* dialog = form->listTools().wordListsDialog();
        dialog->leaveOutEdit()->setPlainText(leaveOut);
        dialog->keepOnlyEdit()->setPlainText(keepOnly);
        dialog->findChild<QPushButton*>(u"WordListsOk"_s)->click();
    }
    // Reading also clears the record, so a second call returns only the boxes shown since the
    // first.
    QStringList shownTexts()
    {
        QStringList texts;
        for (const MessageBox::Shown& box : MessageBox::shown())
            texts.append(box.text);
        MessageBox::clearShown();
        return texts;
    }

    // Owned per test and replaced in init, so each test's files vanish with it.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Windows> windows;
    // Points into windows, so it is valid only between start and cleanup or a windows.reset().
    TForm1* form = nullptr;
};

void TestListWindows::init()
{
    MessageBox::clearShown();
    dir = std::make_unique<QTemporaryDir>();
    start();
}

void TestListWindows::cleanup()
{
    windows.reset();
    form = nullptr;
    QCOMPARE(shownTexts(), QStringList());
}

// Only the items from "Research Log" on are pinned. The empty strings stand for separators, whose
// text is empty.
void TestListWindows::toolsMenuOpensEachTool()
{
    auto* tools = form->findChild<QMenu*>(u"Tools1"_s);
    QStringList items;
    for (QAction* item : tools->actions())
        items.append(MenuText::shown(item->text()));
    QCOMPARE(items.mid(items.indexOf(u"Research Log"_s)),
             (QStringList{u"Research Log"_s, QString(), u"Word Lists..."_s, u"Word Counts"_s,
                          u"Group Phrases"_s, u"Compare With..."_s, QString(), u"Sources..."_s,
                          u"History..."_s}));
    // Six phrases, which give the seven distinct words and four groups checked below.
    form->resultLists().takeLoaded(fixture);

    // Counted against the earlier total, so opening the dialog must show exactly one modal.
    const int modals = Modal::shownCount();
    trigger("WordLists1");
    QCOMPARE(Modal::shownCount(), modals + 1);
    QCOMPARE(form->listTools().wordListsDialog()->leaveOutEdit()->accessibleName(),
             u"Leave out phrases with"_s);
    QCOMPARE(form->listTools().wordListsDialog()->keepOnlyEdit()->accessibleName(),
             u"Keep only phrases with"_s);

    trigger("WordCounts1");
    QVERIFY(form->listTools().wordCountsPanel()->isVisible());
    // QTRY is used because the counts arrive later (see panelsCountAwayFromTheWindow). The seven
    // words are red, shoes, shorts, shoe, cheap, blue and hat.
    QTRY_COMPARE(form->listTools().wordCountsPanel()->model()->rowCount(), 7);

    trigger("GroupPhrases1");
    QVERIFY(form->listTools().phraseGroupsPanel()->isVisible());
    // There are four groups: "red shoes" (with "shoes red" and "red shoe"), then "red shorts",
    // "cheap shoes" and "blue hat".
    QTRY_COMPARE(form->listTools().phraseGroupsPanel()->model()->rowCount(), 4);

    const QString earlier = dir->filePath(u"earlier.okr"_s);
    // The earlier file holds only one of the six current phrases, so five are new: "New phrases
    // (5)".
    QVERIFY(TestFiles::write(earlier, "90=red shoes\r\n"));
    // The next file dialog answers with this path, so Compare With opens it without a person
    // choosing.
    FileDialog::setNextFileName(earlier);
    trigger("CompareWith1");
    QVERIFY(form->listTools().comparisonWindow()->isVisible());
    QCOMPARE(form->listTools().comparisonWindow()->tabs()->tabText(0), u"New phrases (5)"_s);
}

void TestListWindows::wordListsSavedAndAppliedAtMerge()
{
    trigger("WordLists1");
    // Entries are trimmed and blank lines dropped: " FREE " becomes "FREE" and the empty line
    // vanishes.
    typeLists(u" FREE \n\nhow to\n"_s, u"vpn"_s);
    QCOMPARE(form->resultLists().wordLists(), (WordLists{{u"FREE"_s, u"how to"_s}, {u"vpn"_s}}));
    // The file holds the leave-out entries, then a "[keep]" line, then the keep-only entries, each
    // line ending in CRLF.
    QCOMPARE(TestFiles::read(wordsFile()), QByteArray("FREE\r\nhow to\r\n[keep]\r\nvpn\r\n"));

    // A research's end: check all, merge, sort, the lists judging the merge.
    form->phraseList().setPhrases({u"free vpn"_s, u"vpn app"_s, u"How to vpn"_s, u"freedom vpn"_s,
                                   u"fast proxy"_s, u"Free VPN"_s});
    form->weightList().setLines({u"60"_s, u"50"_s, u"40"_s, u"30"_s, u"20"_s, u"10"_s});
    // Worked through: the merge drops "Free VPN" as a case-insensitive duplicate of "free vpn"
    // (the list-free merge below shows it gone). "FREE" then removes "free vpn" but not "freedom
    // vpn", so it matches whole words. "how to" removes "How to vpn", and keep-only "vpn" removes
    // "fast proxy".
    QVERIFY(form->finishingSequence());
    QCOMPARE(form->resultsGrid().lines(), (QStringList{u"50=vpn app"_s, u"30=freedom vpn"_s}));

    // The dialog shows what each entry removed.
    trigger("WordLists1");
    // Each entry is listed with the number of phrases it removed, one apiece in the merge above.
    QTableWidget* leaveOut = form->listTools().wordListsDialog()->leaveOutEffect();
    QCOMPARE(column(*leaveOut->model(), 0), (QStringList{u"FREE"_s, u"how to"_s}));
    QCOMPARE(column(*leaveOut->model(), 1), (QStringList{u"1"_s, u"1"_s}));
    QCOMPARE(column(*form->listTools().wordListsDialog()->keepOnlyEffect()->model(), 1),
             QStringList{u"1"_s});

    // Both lists emptied: the next merge is today's grid again.
    typeLists(QString(), QString());
    // Even with both lists empty, the "[keep]" separator line is still written.
    QCOMPARE(TestFiles::read(wordsFile()), QByteArray("[keep]\r\n"));
    QVERIFY(form->finishingSequence());
    QCOMPARE(form->resultsGrid().lines(),
             (QStringList{u"60=free vpn"_s, u"50=vpn app"_s, u"40=How to vpn"_s,
                          u"30=freedom vpn"_s, u"20=fast proxy"_s}));

    // Cancel changes nothing.
    Modal::setNextResult(QDialog::Rejected);
    trigger("WordLists1");
    QCOMPARE(form->resultLists().wordLists(), WordLists{});
}

void TestListWindows::wordListsReadAtStart()
{
    // Two leave-out entries and one keep-only entry, written before a restart so that the new
    // window reads them.
    QVERIFY(TestFiles::write(wordsFile(), "jobs\r\nfree\r\n[keep]\r\nlondon\r\n"));
    windows.reset();
    start();
    QCOMPARE(form->resultLists().wordLists(), (WordLists{{u"jobs"_s, u"free"_s}, {u"london"_s}}));
    // "9=jobs london" goes for holding "jobs" and "7=paris" for lacking "london", which leaves
    // "8=london eye".
    form->resultLists().takeLoaded({u"9=jobs london"_s, u"8=london eye"_s, u"7=paris"_s});
    QCOMPARE(form->resultsGrid().lines(), QStringList{u"8=london eye"_s});
    trigger("WordLists1");
    // The dialog shows each list one entry per line.
    QCOMPARE(form->listTools().wordListsDialog()->leaveOutEdit()->toPlainText(), u"jobs\nfree"_s);
    QCOMPARE(form->listTools().wordListsDialog()->keepOnlyEdit()->toPlainText(), u"london"_s);
}

void TestListWindows::wordListsFileFailures()
{
    // A folder where the file should be: it can be neither read nor replaced.
    QVERIFY(QDir(dir->path()).mkdir(QString::fromLatin1(WordListFile::fileName)));
    windows.reset();
    // Boxes from the first start are cleared, so only the message from this start is counted.
    MessageBox::clearShown();
    start();
    const QString shownPath = QDir::toNativeSeparators(wordsFile());
    QStringList texts = shownTexts();
    QCOMPARE(texts.size(), 1);
    // Only the prefix is checked, since the reason after the path comes from the failed read. The
    // save message below is checked in full.
    QVERIFY2(texts.first().startsWith(u"Your word lists could not be read:\n%1: "_s.arg(shownPath)),
             qPrintable(texts.first()));
    // A failed read leaves both lists empty.
    QCOMPARE(form->resultLists().wordLists(), WordLists{});

    // Saving fails because a folder holds the file's name.
    typeLists(u"free"_s, QString());
    QCOMPARE(
        shownTexts(),
        QStringList{u"Your word lists could not be saved:\n%1: Is a directory"_s.arg(shownPath)});
    // shownTexts already cleared the record, so nothing is left for cleanup.
    QCOMPARE(MessageBox::shown().size(), 0);
    // The lists apply all the same, for this session.
    QCOMPARE(form->resultLists().wordLists(), (WordLists{{u"free"_s}, {}}));
}

void TestListWindows::wordCountsFilterAndDoubleClick()
{
    // Worked counts from the fixture: "red" is in four phrases and weighs 90+50+30+20 = 190.
    // "shoes" is in three and weighs 90+50+10 = 150.
    form->resultLists().takeLoaded(fixture);
    trigger("WordCounts1");
    WordCountsPanel* panel = form->listTools().wordCountsPanel();
    WordCountsModel* model = panel->model();
    QTRY_COMPARE(model->rowCount(), 7);
    // Here the rows come heaviest first; "blue" and "hat" tie at 5.
    QCOMPARE(column(*model, WordCountsModel::WordColumn),
             (QStringList{u"red"_s, u"shoes"_s, u"shorts"_s, u"shoe"_s, u"cheap"_s, u"blue"_s,
                          u"hat"_s}));
    QCOMPARE(column(*model, WordCountsModel::PhrasesColumn),
             (QStringList{u"4"_s, u"3"_s, u"1"_s, u"1"_s, u"1"_s, u"1"_s, u"1"_s}));
    QCOMPARE(column(*model, WordCountsModel::WeightColumn),
             (QStringList{u"190"_s, u"150"_s, u"30"_s, u"20"_s, u"10"_s, u"5"_s, u"5"_s}));

    // The filter keeps words containing "sho": shoes, shorts and shoe. The model itself is
    // filtered, so its row 0 is now "shoes".
    QTest::keyClicks(panel->filterBox(), u"sho"_s);
    QCOMPARE(column(*model, 0), (QStringList{u"shoes"_s, u"shorts"_s, u"shoe"_s}));

    // Double-clicking "shoes" leaves the grid the phrases holding it.
    QTableView* table = panel->table();
    const QModelIndex shoes = model->index(0, 0);
    // Scrolled into view so that the cell's rectangle lies on the viewport.
    table->scrollTo(shoes);
    const QPoint at = table->visualRect(shoes).center();
    // A widget's double-click comes after the press of its first click, as a person's does.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
    // Only whole-word matches stay: "red shoe" holds "shoe", not "shoes", so it leaves the grid.
    QCOMPARE(form->resultsGrid().lines(),
             (QStringList{u"90=red shoes"_s, u"50=shoes red"_s, u"10=cheap shoes"_s}));
    // The counts follow the grid, the filter stays.
    QTRY_COMPARE(column(*model, 0), (QStringList{u"shoes"_s}));
    QCOMPARE(panel->filterBox()->text(), u"sho"_s);

    // Restoring brings back the full fixture, and the counts follow it, still filtered.
    trigger("RestoreOriginalList1");
    QCOMPARE(form->resultsGrid().lines(), fixture);
    QTRY_COMPARE(column(*model, 0), (QStringList{u"shoes"_s, u"shorts"_s, u"shoe"_s}));
}

void TestListWindows::wordCountsAddToLeaveOut()
{
    form->resultLists().takeLoaded(fixture);
    trigger("WordCounts1");
    WordCountsPanel* panel = form->listTools().wordCountsPanel();
    QTRY_COMPARE(panel->model()->rowCount(), 7);
    // The panel's table carries this one action and no other.
    QCOMPARE(panel->table()->actions(), QList<QAction*>{panel->leaveOutAction()});
    QCOMPARE(panel->leaveOutAction()->text(), u"Add to Leave out phrases with"_s);
    // Row 4 is "cheap" in the weight order shown in wordCountsFilterAndDoubleClick.
    panel->table()->setCurrentIndex(panel->model()->index(4, 0));
    QCOMPARE(panel->currentWord(), u"cheap"_s);
    // Triggered twice, yet the list holds "cheap" once: an entry already present is not added
    // again, and the file is saved at once.
    panel->leaveOutAction()->trigger();
    panel->leaveOutAction()->trigger();
    QCOMPARE(form->resultLists().wordLists(), (WordLists{{u"cheap"_s}, {}}));
    QCOMPARE(TestFiles::read(wordsFile()), QByteArray("cheap\r\n[keep]\r\n"));
    // It applies at the next merge.
    form->resultLists().takeLoaded(fixture);
    QCOMPARE(form->resultsGrid().lineCount(), 5);
}

void TestListWindows::groupTreeAndExport()
{
    form->resultLists().takeLoaded(fixture);
    trigger("GroupPhrases1");
    PhraseGroupsPanel* panel = form->listTools().phraseGroupsPanel();
    PhraseGroupsModel* model = panel->model();
    // A group's weight sums its members: "red shoes" weighs 90+50+20 = 160.
    QTRY_COMPARE(model->rowCount(), 4);
    QCOMPARE(panel->language(), u"english"_s);
    QCOMPARE(panel->languageBox()->currentText(), u"English"_s);
    QVERIFY(panel->languageBox()->count() > 10);
    QCOMPARE(column(*model, PhraseGroupsModel::PhraseColumn),
             (QStringList{u"red shoes"_s, u"red shorts"_s, u"cheap shoes"_s, u"blue hat"_s}));
    QCOMPARE(column(*model, PhraseGroupsModel::WeightColumn),
             (QStringList{u"160"_s, u"30"_s, u"10"_s, u"5"_s}));
    // These are the children of the first group, in their own order.
    QCOMPARE(column(*model, PhraseGroupsModel::PhraseColumn, model->index(0, 0)),
             (QStringList{u"red shoes"_s, u"shoes red"_s, u"red shoe"_s}));
    QCOMPARE(column(*model, PhraseGroupsModel::PhraseColumn, model->index(1, 0)),
             QStringList{u"red shorts"_s});
    QCOMPARE(panel->tree()->model(), model);

    const QString path = dir->filePath(u"groups.csv"_s);
    FileDialog::setNextFileName(path);
    panel->exportButton()->click();
    // The export writes one line per member phrase, with its group and its own weight rather than
    // the group total.
    QCOMPARE(TestFiles::read(path), QByteArray("group,weight,phrase\r\n"
                                               "red shoes,90,red shoes\r\n"
                                               "red shoes,50,shoes red\r\n"
                                               "red shoes,20,red shoe\r\n"
                                               "red shorts,30,red shorts\r\n"
                                               "cheap shoes,10,cheap shoes\r\n"
                                               "blue hat,5,blue hat\r\n"));

    // The same rows as a workbook, by the name's ending.
    QVERIFY(FileDialog::lastShown().filters.contains(u";;Excel Workbook (*.xlsx);;"_s));
    const QString book = dir->filePath(u"groups.xlsx"_s);
    FileDialog::setNextFileName(book);
    panel->exportButton()->click();
    // In the expected rows, "s:" marks a text cell and "n:" a number cell, so weights go out as
    // numbers.
    QCOMPARE(WorkbookParts::open(book).rows(),
             (QList<QStringList>{{u"s:group"_s, u"s:weight"_s, u"s:phrase"_s},
                                 {u"s:red shoes"_s, u"n:90"_s, u"s:red shoes"_s},
                                 {u"s:red shoes"_s, u"n:50"_s, u"s:shoes red"_s},
                                 {u"s:red shoes"_s, u"n:20"_s, u"s:red shoe"_s},
                                 {u"s:red shorts"_s, u"n:30"_s, u"s:red shorts"_s},
                                 {u"s:cheap shoes"_s, u"n:10"_s, u"s:cheap shoes"_s},
                                 {u"s:blue hat"_s, u"n:5"_s, u"s:blue hat"_s}}));

    // The folder does not exist, so the export fails with one message.
    const QString nowhere = dir->filePath(u"gone/groups.csv"_s);
    FileDialog::setNextFileName(nowhere);
    panel->exportButton()->click();
    QCOMPARE(shownTexts(), QStringList{u"Could not write \"%1\": No such file or directory"_s.arg(
                               QDir::toNativeSeparators(nowhere))});

    // Another language groups again.
    panel->languageBox()->setCurrentIndex(panel->languageBox()->findData(u"german"_s));
    QCOMPARE(panel->language(), u"german"_s);
    // For German only the presence of groups is checked.
    QVERIFY(model->rowCount() > 0);
}

void TestListWindows::panelsCountAwayFromTheWindow()
{
    trigger("WordCounts1");
    WordCountsPanel* panel = form->listTools().wordCountsPanel();
    // The panel refreshes on opening; waiting for that to end keeps it from mixing with the
    // refreshes below.
    QTRY_VERIFY(!panel->busy());
    QStringList lines;
    // 50,000 lines, each "i=phrase i wordN" with N = i mod 1000, enough that counting takes a
    // while.
    for (int i = 0; i < 50'000; ++i)
        lines.append(u"%1=phrase %2 word%3"_s.arg(i).arg(i).arg(i % 1000));
    QStringList source = lines;
    // The lambda captures source by reference, so each refresh reads whatever source holds at that
    // moment.
    panel->setSource([&source] { return GridRows::fromLines(source); });
    QSignalSpy refreshed(panel, &ListPanel::refreshed);

    // The window goes on at once; the counts come later.
    panel->refresh();
    // refresh returns before the counts are done, with the panel marked busy.
    QVERIFY(panel->busy());
    // A newer count replaces the one under way: only the newest is shown.
    source = fixture;
    panel->refresh();
    // The work runs on the global thread pool; waiting for it lets both counts end before the
    // signals are checked.
    QThreadPool::globalInstance()->waitForDone();
    QTRY_COMPARE(refreshed.count(), 1);
    // Any late queued signal would be delivered here. The count stays at one, so the stale first
    // result was dropped.
    QCoreApplication::processEvents();
    QCOMPARE(refreshed.count(), 1);
    QVERIFY(!panel->busy());
    // These are the seven words of the fixture, not the result of the 50,000 lines.
    QCOMPARE(panel->model()->rowCount(), 7);

    source = lines;
    panel->refresh();
    // The timeout is long because this time the big list is counted to the end.
    QTRY_COMPARE_WITH_TIMEOUT(refreshed.count(), 2, 30'000);
    // "phrase", each number, word0 to word999.
    QCOMPARE(panel->model()->rowCount(), 1 + 50'000 + 1'000);
}

void TestListWindows::panelColumnsFitTheirContents()
{
    // A word far wider than any panel, and numbers wider than their headings.
    const QString longWord(200, u'w');
    // The words are "red", the long word and "shoes", so three rows.
    form->resultLists().takeLoaded(
        QStringList{u"1234567890=red "_s + longWord, u"1234567890=red shoes"_s});
    trigger("WordCounts1");
    trigger("GroupPhrases1");
    QTRY_COMPARE(form->listTools().wordCountsPanel()->model()->rowCount(), 3);
    QTRY_VERIFY(form->listTools().phraseGroupsPanel()->model()->rowCount() > 0);
    const QList<QAbstractItemView*> views{form->listTools().wordCountsPanel()->table(),
                                          form->listTools().phraseGroupsPanel()->tree()};
    for (QAbstractItemView* view : views) {
        auto* table = qobject_cast<QTableView*>(view);
        auto* tree = qobject_cast<QTreeView*>(view);
        // Word counts use a table and groups use a tree, each with its own header.
        QHeaderView* header = table ? table->horizontalHeader() : tree->header();
        for (int column = 0; column < header->count(); ++column) {
            const int content = view->sizeHintForColumn(column);
            const QString where = view->objectName() + u' ' + QString::number(column);
            // QTRY is used because columns may be resized after the rows arrive. Each column must
            // fit both its cells and its heading.
            QTRY_VERIFY2(header->sectionSize(column) >= content, qPrintable(where));
            QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column),
                     qPrintable(where));
        }
    }
}

void TestListWindows::compareTabs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // The same earlier list comes in three formats: CSV and TSV carry a heading line, and the raw
    // file uses "weight=phrase" lines.
    QTest::newRow("raw") << u"march.okr"_s
                         << QByteArray("95=Red Shoes\r\n50=shoes red\r\n7=green hat\r\n"
                                       "20=red shoe\r\n10=cheap shoes\r\n5=blue hat\r\n");
    QTest::newRow("csv") << u"march.csv"_s
                         << QByteArray("weight,phrase\r\n95,Red Shoes\r\n50,shoes red\r\n"
                                       "7,green hat\r\n20,red shoe\r\n10,cheap shoes\r\n"
                                       "5,blue hat\r\n");
    QTest::newRow("tsv") << u"march.tsv"_s
                         << QByteArray("weight\tphrase\r\n95\tRed Shoes\r\n50\tshoes red\r\n"
                                       "7\tgreen hat\r\n20\tred shoe\r\n10\tcheap shoes\r\n"
                                       "5\tblue hat\r\n");
}

void TestListWindows::compareTabs()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    // Against the fixture, "red shorts" is new and "green hat" is gone. "Red Shoes" matches "red
    // shoes" ignoring case, with its weight going from 95 to 90.
    const QString earlier = dir->filePath(name);
    QVERIFY(TestFiles::write(earlier, bytes));
    form->resultLists().takeLoaded(fixture);
    FileDialog::setNextFileName(earlier);
    trigger("CompareWith1");
    ComparisonWindow* window = form->listTools().comparisonWindow();
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), u"Compare With %1"_s.arg(name));
    QTabWidget* tabs = window->tabs();
    // Each tab's title carries its row count.
    QCOMPARE(tabs->tabText(0), u"New phrases (1)"_s);
    QCOMPARE(tabs->tabText(1), u"Gone phrases (1)"_s);
    QCOMPARE(tabs->tabText(2), u"Changed weights (1)"_s);
    QCOMPARE(rows(*window->model(0)), QStringList{u"30|red shorts"_s});
    QCOMPARE(rows(*window->model(1)), QStringList{u"7|green hat"_s});
    // A changed row shows the phrase, old weight, new weight and new minus old: 90 - 95 = -5. The
    // phrase is spelled as in the current list.
    QCOMPARE(rows(*window->model(2)), QStringList{u"red shoes|95|90|-5"_s});
    // Every tab's table can be sorted.
    for (int tab = 0; tab < 3; ++tab)
        QVERIFY(window->table(tab)->isSortingEnabled());
}

void TestListWindows::compareReadFailure()
{
    const QString missing = dir->filePath(u"missing.okr"_s);
    FileDialog::setNextFileName(missing);
    trigger("CompareWith1");
    // With the file unreadable, the window stays hidden and one message names the path.
    QVERIFY(!form->listTools().comparisonWindow()->isVisible());
    const QStringList texts = shownTexts();
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts.first().startsWith(
                 u"Could not read \"%1\": "_s.arg(QDir::toNativeSeparators(missing))),
             qPrintable(texts.first()));
}

void TestListWindows::compareExports_data()
{
    // The tab shown goes out as CSV or as a workbook, by the name's ending.
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QList<QStringList>>("rows");
    // An empty row list means the CSV bytes are expected; otherwise the workbook rows are, and the
    // CSV column goes unused.
    QTest::newRow("new phrases, csv")
        << 0 << u"new.csv"_s << QByteArray("weight,phrase\r\n30,red shorts\r\n")
        << QList<QStringList>{};
    // "new.XLSX" shows that the ending is matched regardless of case.
    QTest::newRow("new phrases, workbook")
        << 0 << u"new.XLSX"_s << QByteArray()
        << QList<QStringList>{{u"s:weight"_s, u"s:phrase"_s}, {u"n:30"_s, u"s:red shorts"_s}};
    QTest::newRow("gone phrases, workbook")
        << 1 << u"gone.xlsx"_s << QByteArray()
        << QList<QStringList>{{u"s:weight"_s, u"s:phrase"_s}, {u"n:7"_s, u"s:green hat"_s}};
    // The changed tab has four columns, and the difference goes out as the number -5.
    QTest::newRow("changed weights, workbook")
        << 2 << u"changed.xlsx"_s << QByteArray()
        << QList<QStringList>{
               {u"s:phrase"_s, u"s:old weight"_s, u"s:new weight"_s, u"s:difference"_s},
               {u"s:red shoes"_s, u"n:95"_s, u"n:90"_s, u"n:-5"_s}};
}

void TestListWindows::compareExports()
{
    QFETCH(int, tab);
    QFETCH(QString, name);
    QFETCH(QByteArray, csv);
    QFETCH(QList<QStringList>, rows);
    const QString earlier = dir->filePath(u"march.okr"_s);
    QVERIFY(TestFiles::write(earlier, "95=Red Shoes\r\n50=shoes red\r\n7=green hat\r\n"
                                      "20=red shoe\r\n10=cheap shoes\r\n5=blue hat\r\n"));
    form->resultLists().takeLoaded(fixture);
    FileDialog::setNextFileName(earlier);
    trigger("CompareWith1");
    ComparisonWindow* window = form->listTools().comparisonWindow();
    // The tab shown decides which rows go out.
    window->tabs()->setCurrentIndex(tab);
    const QString path = dir->filePath(name);
    FileDialog::setNextFileName(path);
    window->findChild<QPushButton*>(u"ExportComparison"_s)->click();
    // The save dialog offers workbooks each time.
    QVERIFY(FileDialog::lastShown().filters.contains(u"Excel Workbook (*.xlsx)"_s));
    if (rows.isEmpty())
        QCOMPARE(TestFiles::read(path), csv);
    else
        QCOMPARE(WorkbookParts::open(path).rows(), rows);
}

PELIKARD_GUI_TEST_MAIN(TestListWindows)
#include "tst_listwindows.moc"
