/*
 * Drives the main form against a local SuggestionSite that serves canned result pages. One test
 * runs a research in the window and saves its filtered and gathered results. It then runs the
 * command-line tool with the same term and options, and requires the same exit status and the same
 * bytes on its output. Others check the menu bar and the Tools menu, export the grid as CSV or TSV
 * and import it back, and make refused imports and exports show one message and keep the grid.
 * init builds fresh Windows before each test and cleanup destroys them;
 * FileDialog::setNextFileName supplies the name the next file dialog returns, and MessageBox keeps
 * the messages shown.
 */
#include "core/results/GridTable.h"
#include "gui/windows/Windows.h"
#include "support/CliRun.h"
#include "support/GuiTestMain.h"
#include "support/MenuText.h"
#include "support/SuggestionSite.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenuBar>
#include <QPushButton>

using namespace Qt::StringLiterals;

// The window and pelikard-cli after the same research give the same files;
// the Tools menu's tables go out and come back whole.
class TestCliWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    // Dropping the windows after each test keeps one test's grid and settings out of the next;
    // form is set again in init.
    void cleanup() { windows.reset(); }

    void sameFilesAsTheWindow_data();
    void sameFilesAsTheWindow();
    void toolsMenuPlace();
    void tableRoundTrip_data();
    void tableRoundTrip();
    void importRefused();

private:
    // Actions are found by object name, not by their shown text.
    void trigger(const char* name)
    {
        QAction* action = form->findChild<QAction*>(QString::fromLatin1(name));
        QVERIFY(action);
        action->trigger();
    }
    // The form counts as idle when BitBtn1 is shown and the form is visible;
    // QTRY_VERIFY_WITH_TIMEOUT polls this to wait out a research run.
    bool idle()
    {
        return !form->findChild<QPushButton*>(u"BitBtn1"_s)->isHidden() && form->isVisible();
    }

    SuggestionSite site;
    QTemporaryDir dir;
    std::unique_ptr<Windows> windows;
    TForm1* form = nullptr;
};

// cellsPage takes a header cell, then weight and phrase pairs, then optional links to sub-pages.
// For "red car" one link, /missing, has no page and so fails, and /sub/0 gives café the weight
// "x", which is no number. "plain" links only to /sub/2 and /sub/1, which hold numbers alone.
void TestCliWindow::initTestCase()
{
    QVERIFY(site.isListening());
    site.page("/sub/0", SuggestionSite::cellsPage({u"h"_s, u"30"_s, u"tea cups"_s, u"5"_s,
                                                   u"Red Car"_s, u"x"_s, u"caf\u00e9"_s}));
    site.page("/sub/1", SuggestionSite::cellsPage({u"h"_s, u"70"_s, u"blue car"_s}));
    site.results[u"red car"_s] = SuggestionSite::cellsPage(
        {u"Count"_s, u"120"_s, u"red car"_s, u"40"_s, u"red cars"_s, u"40"_s, u"\u7ea2\u8f66"_s},
        {site.url(u"/sub/0"_s), site.url(u"/missing"_s), site.url(u"/sub/1"_s)});
    site.page("/sub/2",
              SuggestionSite::cellsPage({u"h"_s, u"30"_s, u"tea cups"_s, u"5"_s, u"Red Car"_s}));
    site.results[u"plain"_s] =
        SuggestionSite::cellsPage({u"Count"_s, u"120"_s, u"red car"_s, u"40"_s, u"\u7ea2\u8f66"_s},
                                  {site.url(u"/sub/2"_s), site.url(u"/sub/1"_s)});
}

// Each test starts with no recorded messages, the form pointed at the local site, and a pause of 1
// ms.
void TestCliWindow::init()
{
    MessageBox::clearShown();
    windows = std::make_unique<Windows>();
    form = &windows->form1;
    form->setServiceHost(site.host());
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    form->setPauseMs(1);
}

// status is the exit status expected from the command-line tool: 0 when the results sort, 1 when a
// weight that is no number leaves them unsorted.
void TestCliWindow::sameFilesAsTheWindow_data()
{
    QTest::addColumn<QString>("term");
    QTest::addColumn<int>("status");
    QTest::newRow("sorted") << u"plain"_s << 0;
    // A weight that is no number leaves the grid merged but unsorted, in both.
    QTest::newRow("a failed sub-page, a weight that is no number") << u"red car"_s << 1;
}

void TestCliWindow::sameFilesAsTheWindow()
{
    QFETCH(QString, term);
    QFETCH(int, status);
    // The command line skips failed sub-pages unless told otherwise.
    form->findChild<QCheckBox*>(u"AutoSkip"_s)->setChecked(true);
    form->findChild<QComboBox*>(u"ComboBox1"_s)->setEditText(term);
    QTest::mouseClick(form->findChild<QPushButton*>(u"BitBtn1"_s), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(idle(), 30'000);
    // The filtered save is compared with the tool's default output, and the full save with its
    // --gathered output.
    const QString filtered = dir.filePath(u"filtered.okr"_s);
    FileDialog::setNextFileName(filtered);
    trigger("SaveFilteredResultsasRawTextFile1");
    const QString saved = dir.filePath(u"saved.okr"_s);
    FileDialog::setNextFileName(saved);
    trigger("SaveAll1");

    // --pause 1 matches the form's pause, and --service sends the tool to the same local site.
    const QStringList common{u"research"_s,  u"-q"_s,     u"--pause"_s, u"1"_s,
                             u"--service"_s, site.host(), term};
    // The tool gets an environment built on a data folder inside the temporary directory.
    const QProcessEnvironment environment = CliRun::testEnvironment(dir.filePath(u"data"_s));
    const CliRun sorted = CliRun::run(QStringLiteral(PELIKARD_CLI_PATH), common, environment);
    QCOMPARE(sorted.status, status);
    // The 70 comes from /sub/1, so it shows that sub-page results were merged into the saved
    // results.
    QVERIFY(TestFiles::read(filtered).contains("70=blue car\r\n"));
    QCOMPARE(sorted.out, TestFiles::read(filtered));
    const CliRun gathered = CliRun::run(QStringLiteral(PELIKARD_CLI_PATH),
                                        common + QStringList{u"--gathered"_s}, environment);
    QCOMPARE(gathered.status, status);
    QCOMPARE(gathered.out, TestFiles::read(saved));
}

// MenuText::shown gives each title as displayed; Tools is fourth on the bar, and its empty entries
// are separators.
void TestCliWindow::toolsMenuPlace()
{
    QStringList titles;
    for (QAction* menu : form->menuBar()->actions())
        titles.append(MenuText::shown(menu->text()));
    QCOMPARE(titles, (QStringList{u"Research"_s, u"Edit"_s, u"View"_s, u"Tools"_s, u"Help"_s}));
    QMenu* tools = form->findChild<QMenu*>(u"Tools1"_s);
    QVERIFY(tools);
    QCOMPARE(tools->accessibleName(), u"Tools"_s);
    QStringList items;
    for (QAction* item : tools->actions())
        items.append(MenuText::shown(item->text()));
    QCOMPARE(
        items,
        (QStringList{u"Export as CSV..."_s, u"Export as TSV..."_s, u"Export as Excel Workbook..."_s,
                     u"Import CSV or TSV..."_s, QString(), u"Find Phrases"_s, u"Research Log"_s,
                     QString(), u"Word Lists..."_s, u"Word Counts"_s, u"Group Phrases"_s,
                     u"Compare With..."_s, QString(), u"Sources..."_s, u"History..."_s}));
}

// TSV holds no line break inside a cell, so the expected lines turn "two\nlines" into "two lines";
// CSV keeps the break.
void TestCliWindow::tableRoundTrip_data()
{
    QTest::addColumn<QByteArray>("exportItem");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("back");
    const QStringList lines{u"900=comma, inside"_s, u"800=\"quoted\" word"_s, u"700=two\nlines"_s,
                            u"600=\u043a\u043b\u044e\u0447"_s, u"500=\u952e\u8bcd"_s};
    QTest::newRow("csv") << QByteArray("ExportCsv1") << u"grid.csv"_s << lines;
    QStringList tabs = lines;
    tabs[2] = u"700=two lines"_s;
    QTest::newRow("tsv") << QByteArray("ExportTsv1") << u"grid.tsv"_s << tabs;
}

// The grid is exported, replaced with one other line, and the file is imported; the import must
// replace the grid, its sorted copy and the phrase list alike, with no message shown.
void TestCliWindow::tableRoundTrip()
{
    QFETCH(QByteArray, exportItem);
    QFETCH(QString, name);
    QFETCH(QStringList, back);
    form->resultsGrid().setLines({u"900=comma, inside"_s, u"800=\"quoted\" word"_s,
                                  u"700=two\nlines"_s, u"600=\u043a\u043b\u044e\u0447"_s,
                                  u"500=\u952e\u8bcd"_s});
    const QString path = dir.filePath(name);
    FileDialog::setNextFileName(path);
    trigger(exportItem.constData());
    form->resultsGrid().setLines({u"1=other"_s});
    FileDialog::setNextFileName(path);
    trigger("ImportTable1");
    QCOMPARE(MessageBox::shown().size(), 0);
    QCOMPARE(form->resultsGrid().lines(), back);
    QCOMPARE(form->sortedCopy().lines(), back);
    QCOMPARE(form->phraseList().count(), back.size());
}

// A CSV without the expected header and a missing file are each refused with one message naming
// the file, and the grid keeps its one line.
void TestCliWindow::importRefused()
{
    form->resultsGrid().setLines({u"1=kept"_s});
    const QString noHeader = dir.filePath(u"noheader.csv"_s);
    QVERIFY(TestFiles::write(noHeader, "a,b\r\n1,2\r\n"));
    for (const QString& path : {noHeader, dir.filePath(u"missing.csv"_s)}) {
        MessageBox::clearShown();
        FileDialog::setNextFileName(path);
        trigger("ImportTable1");
        QCOMPARE(MessageBox::shown().size(), 1);
        QVERIFY2(MessageBox::shown().first().text.contains(QFileInfo(path).fileName()),
                 qPrintable(MessageBox::shown().first().text));
        QCOMPARE(form->resultsGrid().lines(), QStringList{u"1=kept"_s});
    }
    // Exporting into a folder that does not exist also gives one message, naming the file.
    FileDialog::setNextFileName(u"/no/such/folder/x.csv"_s);
    MessageBox::clearShown();
    trigger("ExportCsv1");
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY(MessageBox::shown().first().text.contains(u"x.csv"_s));
}

PELIKARD_GUI_TEST_MAIN(TestCliWindow)
#include "tst_cliwindow.moc"
