// The results grid as the user sees it: the status line's row count, the find
// bar over whatever Filter and Restore Original left, and Ctrl+C on its rows.
#include "core/results/GridTable.h"
#include "core/results/PhraseFindModel.h"
#include "core/results/PhraseList.h"
#include "core/results/TextList.h"
#include "gui/windows/Windows.h"
#include "support/GuiTestMain.h"
#include "support/ModelText.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>

using namespace Qt::StringLiterals;

class TestGridView : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void statusLine_data();
    void statusLine();
    void statusLineIsReachable();
    void findFolds_data();
    void findFolds();
    void findBarOverFilteredGrid();
    void findBarFollowsFilterAndRestore();
    void copySelectedRows_data();
    void copySelectedRows();

private:
    // Looks a control up among the form's children by object name and type. qFatal ends the whole
    // run at once, so a renamed control stops every test here instead of letting later steps
    // dereference null.
    template <typename T> T* find(const QString& name)
    {
        T* child = form->findChild<T*>(name);
        if (!child)
            qFatal("no control %s", qPrintable(name));
        return child;
    }
    // A research's lists, finished as a research finishes them.
    void research(const QStringList& phrases, const QStringList& weights)
    {
        form->phraseList().setPhrases(phrases);
        form->weightList().setLines(weights);
        // Called only after both lists are set, so it works from the phrases and weights together;
        // the five phrases of the "research" step come out as four grid rows.
        form->finishingSequence();
    }
    // Sets the "filter" spin box, then calls BitBtn14Click. Rows weighted under the threshold
    // leave the grid: with weights 120, 70, 40 and 30, a threshold of 50 leaves the 120 and 70
    // rows.
    void filterUnder(int threshold)
    {
        find<QSpinBox>(u"filter"_s)->setValue(threshold);
        form->BitBtn14Click();
    }
    void run(const QString& step);
    QTableView* grid() { return find<QTableView>(u"final"_s); }
    QLineEdit* findText() { return find<QLineEdit>(u"FindText"_s); }
    QString countShown() { return find<QLabel>(u"FindCount"_s)->text(); }
    // Reads the phrase column through the view's model, so it sees what the find bar leaves
    // showing. resultsGrid().lines() is the list behind the view, which the find bar does not
    // narrow.
    QStringList phrasesShown() { return ModelText::column(*grid()->model(), 1); }

    // Owns every window of the test; init builds a fresh set so no row of a data table inherits
    // another's grid.
    std::unique_ptr<Windows> windows;
    // Points into windows, so it is only valid between init and the reset in cleanup.
    TForm1* form = nullptr;
};

void TestGridView::init()
{
    // Empties the record of shown boxes, so cleanup's check sees only boxes raised by this test.
    MessageBox::clearShown();
    windows = std::make_unique<Windows>();
    form = &windows->form1;
    form->setServiceHost(u"127.0.0.1:9"_s);
    form->show();
    // Waiting for exposure and then activation lets the key clicks and hasFocus checks below act
    // on the form, since focus only counts in the active window.
    QVERIFY(QTest::qWaitForWindowExposed(form));
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
}

void TestGridView::cleanup()
{
    // The windows go first, so any box raised while they close is also counted by the check after
    // it.
    windows.reset();
    form = nullptr;
    QVERIFY(MessageBox::shown().isEmpty());
}

// Steps: "research" (five phrases gathered, one twice), "filter N",
// "restore", "save" (Save Results lists every phrase as gathered), "one".
void TestGridView::run(const QString& step)
{
    if (step == u"research"_s)
        research({u"red car"_s, u"blue car"_s, u"Red Car"_s, u"tea cups"_s, u"red cars"_s},
                 {u"120"_s, u"70"_s, u"5"_s, u"30"_s, u"40"_s});
    else if (step.startsWith(u"filter "_s))
        filterUnder(step.mid(7).toInt());
    else if (step == u"restore"_s)
        form->BitBtn15Click();
    else if (step == u"save"_s) {
        // Every list is checked before the export, so the grid then holds each phrase as gathered:
        // five rows, with "red car" and "Red Car" apart again.
        form->resultLists().checkAll();
        form->resultLists().exportChecked();
    } else if (step == u"one"_s)
        research({u"tea"_s}, {u"3"_s});
    else
        QFAIL(qPrintable(step));
}

void TestGridView::statusLine_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("status");
    QTest::newRow("empty grid") << QStringList{} << u"0 rows"_s;
    // "red car" and "Red Car" fold into one row, so five phrases give 4 rows.
    QTest::newRow("merged rows, not phrases gathered") << QStringList{u"research"_s} << u"4 rows"_s;
    QTest::newRow("one row") << QStringList{u"one"_s} << u"1 row"_s;
    // Filter 50 keeps 120 and 70 out of the four merged weights, so the label reads "2 of 4 rows".
    QTest::newRow("filtered: N of M")
        << QStringList{u"research"_s, u"filter 50"_s} << u"2 of 4 rows"_s;
    QTest::newRow("filtered to nothing")
        << QStringList{u"research"_s, u"filter 1000"_s} << u"0 of 4 rows"_s;
    // Filter 1 keeps all four rows, and a filter that removes nothing shows the plain count rather
    // than "4 of 4 rows".
    QTest::newRow("filter that keeps all")
        << QStringList{u"research"_s, u"filter 1"_s} << u"4 rows"_s;
    QTest::newRow("restored") << QStringList{u"research"_s, u"filter 50"_s, u"restore"_s}
                              << u"4 rows"_s;
    QTest::newRow("Save Results: every phrase as gathered")
        << QStringList{u"research"_s, u"save"_s} << u"5 rows"_s;
}

void TestGridView::statusLine()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, status);
    for (const QString& step : steps)
        run(step);
    QCOMPARE(find<QLabel>(u"GridRows"_s)->text(), status);
    // The find bar narrows the view, not the count of the grid's rows.
    form->FindPhrases1Click();
    // Typing "zzz" into the open find bar matches no phrase, so the view is narrowed to nothing
    // while the label must still give the grid's own count.
    QTest::keyClicks(findText(), u"zzz"_s);
    QCOMPARE(find<QLabel>(u"GridRows"_s)->text(), status);
}

void TestGridView::statusLineIsReachable()
{
    QStatusBar* bar = form->statusBar();
    QVERIFY(bar->isVisible());
    // Screen readers find the status bar and its row label by these accessible names.
    QCOMPARE(QAccessible::queryAccessibleInterface(bar)->text(QAccessible::Name), u"Status"_s);
    auto* rows = find<QLabel>(u"GridRows"_s);
    QVERIFY(rows->isVisible());
    QCOMPARE(QAccessible::queryAccessibleInterface(rows)->text(QAccessible::Name),
             u"Rows in the grid"_s);
    run(u"research"_s);
    // The row count is carried in the accessible description, so it can be read without focusing
    // the label.
    QCOMPARE(QAccessible::queryAccessibleInterface(rows)->text(QAccessible::Description),
             u"4 rows"_s);
}

void TestGridView::findFolds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("count");
    // The expected order is the order the lines are set in, which shows that the find keeps grid
    // order.
    const QStringList all{u"Red Car"_s, u"Rød bil"_s, u"red cars"_s, u"tea = cups"_s,
                          u"blue car"_s};
    // With empty text every row shows and the match count is blank, not "5 matches".
    QTest::newRow("no text: every row") << QString() << all << QString();
    QTest::newRow("a to z fold both ways")
        << u"rED"_s << QStringList{u"Red Car"_s, u"red cars"_s} << u"2 matches"_s;
    QTest::newRow("inside a word")
        << u"AR"_s << QStringList{u"Red Car"_s, u"red cars"_s, u"blue car"_s} << u"3 matches"_s;
    // Only A to Z fold: "RØD" does not match "Rød bil", because Ø is not folded to ø.
    QTest::newRow("nothing else folded") << u"RØD"_s << QStringList{} << u"0 matches"_s;
    QTest::newRow("accented letter matches itself")
        << u"ød"_s << QStringList{u"Rød bil"_s} << u"1 match"_s;
    QTest::newRow("blanks and = are text")
        << u"a = c"_s << QStringList{u"tea = cups"_s} << u"1 match"_s;
    // A text longer than every phrase simply matches nothing.
    QTest::newRow("longer than any phrase")
        << u"blue cars and more"_s << QStringList{} << u"0 matches"_s;
}

void TestGridView::findFolds()
{
    QFETCH(QString, text);
    QFETCH(QStringList, shown);
    QFETCH(QString, count);
    // Lines go straight into the grid, with no research. The phrase is what follows the first "=",
    // so "6=tea = cups" shows "tea = cups" with its own " = " intact.
    form->resultsGrid().setLines(
        {u"9=Red Car"_s, u"8=Rød bil"_s, u"7=red cars"_s, u"6=tea = cups"_s, u"5=blue car"_s});
    form->FindPhrases1Click();
    // setText gives the whole text at once, unlike keyClicks, which updates the find after every
    // key.
    findText()->setText(text);
    QCOMPARE(phrasesShown(), shown);
    QCOMPARE(countShown(), count);
}

void TestGridView::findBarOverFilteredGrid()
{
    run(u"research"_s);
    filterUnder(50);
    // Snapshots of the grid, the sorted copy and the phrase list, compared after Escape to show
    // that the find bar changed none of them.
    const QStringList gridBefore = form->resultsGrid().lines();
    const QStringList sortedBefore = form->sortedCopy().lines();
    const QStringList phrasesBefore = form->phraseList().phrases();
    QCOMPARE(gridBefore, (QStringList{u"120=red car"_s, u"70=blue car"_s}));

    auto* bar = find<QWidget>(u"FindBar"_s);
    QVERIFY(!bar->isVisible());
    // Ctrl+F from the grid opens the bar above it, the focus in its line.
    grid()->setFocus();
    QTest::keyClick(grid(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(bar->isVisible());
    // The bar's bottom edge must not pass the grid's top edge, so the bar sits above the grid.
    QVERIFY(bar->geometry().bottom() <= grid()->geometry().top());
    // Focus moves through the event loop, so the check waits for it.
    QTRY_VERIFY(findText()->hasFocus());
    QCOMPARE(QAccessible::queryAccessibleInterface(findText())->text(QAccessible::Name),
             u"Find phrases"_s);
    QCOMPARE(QAccessible::queryAccessibleInterface(find<QLabel>(u"FindCount"_s))
                 ->text(QAccessible::Name),
             u"Matches"_s);

    // Only the rows Filter left are searched.
    QTest::keyClicks(findText(), u"RED"_s);
    // "red cars" matches "RED" but weighs 40 and was filtered away, so only "red car" shows.
    QCOMPARE(phrasesShown(), QStringList{u"red car"_s});
    QCOMPARE(countShown(), u"1 match"_s);
    QCOMPARE(QAccessible::queryAccessibleInterface(find<QLabel>(u"FindCount"_s))
                 ->text(QAccessible::Description),
             u"1 match"_s);
    // The text is now "REDx", which matches nothing, and the count reads "0 matches", not blank.
    QTest::keyClicks(findText(), u"x"_s);
    QCOMPARE(phrasesShown(), QStringList{});
    QCOMPARE(countShown(), u"0 matches"_s);

    // Escape closes the bar and only the bar: every row is back and Reset is not pressed.
    QSignalSpy reset(find<QPushButton>(u"BitBtn7"_s), &QPushButton::clicked);
    QTest::keyClick(findText(), Qt::Key_Escape);
    QCOMPARE(reset.count(), 0);
    QVERIFY(!bar->isVisible());
    QCOMPARE(phrasesShown(), (QStringList{u"red car"_s, u"blue car"_s}));
    QVERIFY(grid()->hasFocus());
    // These three compare equal to the snapshots, so the find bar never wrote to the lists.
    QCOMPARE(form->resultsGrid().lines(), gridBefore);
    QCOMPARE(form->sortedCopy().lines(), sortedBefore);
    QCOMPARE(form->phraseList().phrases(), phrasesBefore);
    QCOMPARE(findText()->text(), QString());

    // Opened again, it starts with every row.
    form->FindPhrases1Click();
    QCOMPARE(phrasesShown(), (QStringList{u"red car"_s, u"blue car"_s}));
    // A reopened bar has empty text, so its count is blank again.
    QCOMPARE(countShown(), QString());
}

void TestGridView::findBarFollowsFilterAndRestore()
{
    run(u"research"_s);
    form->FindPhrases1Click();
    QTest::keyClicks(findText(), u"car"_s);
    // "car" matches three of the four rows, shown in grid order; "tea cups" is the row left out.
    QCOMPARE(phrasesShown(), (QStringList{u"red car"_s, u"blue car"_s, u"red cars"_s}));
    QCOMPARE(countShown(), u"3 matches"_s);
    // Filter and Restore Original work on the list; the find stays on top.
    filterUnder(50);
    // Filter 50 drops "red cars" (40), while the find text stays and now matches two rows.
    QCOMPARE(phrasesShown(), (QStringList{u"red car"_s, u"blue car"_s}));
    QCOMPARE(countShown(), u"2 matches"_s);
    QCOMPARE(form->resultsGrid().lines(), (QStringList{u"120=red car"_s, u"70=blue car"_s}));
    // BitBtn15Click brings all four grid lines back, and the find still narrows them to three.
    form->BitBtn15Click();
    QCOMPARE(phrasesShown(), (QStringList{u"red car"_s, u"blue car"_s, u"red cars"_s}));
    QCOMPARE(form->resultsGrid().lineCount(), 4);
    // A phrase edited through the narrowed view changes its own grid line.
    const QModelIndex second = grid()->model()->index(1, GridTable::PhraseColumn);
    QVERIFY(grid()->model()->setData(second, u"green car"_s));
    QCOMPARE(form->resultsGrid().line(1), u"70=green car"_s);
    QCOMPARE(phrasesShown(), (QStringList{u"red car"_s, u"green car"_s, u"red cars"_s}));
    find<QWidget>(u"FindClose"_s)->setFocus();
    // Space on the focused close button shuts the bar, so all four rows show again.
    QTest::keyClick(find<QWidget>(u"FindClose"_s), Qt::Key_Space);
    QCOMPARE(grid()->model()->rowCount(), 4);
}

void TestGridView::copySelectedRows_data()
{
    QTest::addColumn<QString>("findText");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QString>("clipboard");
    // Each copied row is the phrase, a tab and the weight: view row 1 gives "blue car\t70".
    QTest::newRow("one row") << QString() << QList<int>{1} << u"blue car\t70"_s;
    QTest::newRow("rows in grid order, CR LF between")
        << QString() << QList<int>{3, 0} << u"red car\t120\r\ntea cups\t30"_s;
    QTest::newRow("the rows the find bar shows")
        << u"red"_s << QList<int>{0, 1} << u"red car\t120\r\nred cars\t40"_s;
    // With nothing selected, Ctrl+C leaves the "before" text set below.
    QTest::newRow("nothing selected: clipboard kept") << QString() << QList<int>{} << u"before"_s;
}

void TestGridView::copySelectedRows()
{
    QFETCH(QString, findText);
    QFETCH(QList<int>, rows);
    QFETCH(QString, clipboard);
    run(u"research"_s);
    if (!findText.isEmpty()) {
        form->FindPhrases1Click();
        this->findText()->setText(findText);
    }
    // Seeding the clipboard lets the test tell an untouched clipboard from a copy.
    QApplication::clipboard()->setText(u"before"_s);
    grid()->clearSelection();
    for (int row : rows)
        grid()->selectionModel()->select(grid()->model()->index(row, GridTable::PhraseColumn),
                                         QItemSelectionModel::Select);
    grid()->setFocus();
    // Ctrl+C only reaches the grid once focus has settled, so the check waits for it.
    QTRY_VERIFY(grid()->hasFocus());
    QTest::keyClick(grid(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), clipboard);
    // No list changes.
    QCOMPARE(form->resultsGrid().lineCount(), 4);
}

PELIKARD_GUI_TEST_MAIN(TestGridView)
#include "tst_gridview.moc"
