// The texts the result lists give the windows to show, save and copy, and how
// their long operations move the work bar.
#include "core/results/ClipboardText.h"
#include "core/results/Progress.h"
#include "core/session/ResultLists.h"

#include <QTest>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{
// Records each call as a text entry, in order, so a test can compare the exact sequence of bar
// calls.
class RecordingBar : public WorkBar
{
public:
    QStringList log;
    void setProgressMaximum(int maximum) override { log.append(u"max %1"_s.arg(maximum)); }
    void setProgressPosition(int position) override { log.append(u"at %1"_s.arg(position)); }
    void setBarShown(bool shown) override { log.append(shown ? u"shown"_s : u"hidden"_s); }
    void redraw() override { log.append(u"redraw"_s); }
};
} // namespace

class TestResultLists : public QObject
{
    Q_OBJECT
private slots:
    void textsFromTheGrid_data();
    void textsFromTheGrid();
    void clipboardText_data();
    void clipboardText();
    void finishMovesTheBar();
    void loadedLinesBecomeTheLists();
    void wordListsAtMergeAndLoad();
    void keepPhrasesWithAWordThenRestore();
};

void TestResultLists::textsFromTheGrid_data()
{
    QTest::addColumn<QStringList>("grid");
    QTest::addColumn<QStringList>("wordsOnly");
    QTest::addColumn<QStringList>("phrases");
    QTest::addColumn<QStringList>("rows"); // weight|phrase
    // An empty grid still gives the header text and one blank row, which gridRows() reports as an
    // empty weight and an empty phrase.
    QTest::newRow("empty grid: its blank row")
        << QStringList{} << QStringList{u"Keyword (phrase)"_s, QString()} << QStringList{}
        << QStringList{u"|"_s};
    // Lines split at their first '=', so "5=b=c" keeps "b=c" as its phrase and "=d" has an empty
    // weight.
    QTest::newRow("lines") << QStringList{u"9=a"_s, u"5=b=c"_s, u"=d"_s}
                           << QStringList{u"Keyword (phrase)"_s, u"a"_s, u"b=c"_s, u"d"_s}
                           << QStringList{u"a"_s, u"b=c"_s, u"d"_s}
                           << QStringList{u"9|a"_s, u"5|b=c"_s, u"|d"_s};
}

void TestResultLists::textsFromTheGrid()
{
    QFETCH(QStringList, grid);
    QFETCH(QStringList, wordsOnly);
    QFETCH(QStringList, phrases);
    QFETCH(QStringList, rows);
    ResultLists lists;
    lists.grid().setLines(grid);
    QCOMPARE(lists.wordsOnly(), wordsOnly);
    // wordsOnly() and the words list give the same lines.
    QCOMPARE(lists.words().lines(), wordsOnly);
    QCOMPARE(lists.gridPhrases(), phrases);
    QStringList cells;
    for (const auto& [weight, phrase] : lists.gridRows())
        cells.append(weight + u'|' + phrase);
    QCOMPARE(cells, rows);
}

void TestResultLists::clipboardText_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("copied");
    QTest::addColumn<QString>("text");
    // Neither no lines nor a single empty line gives anything to copy.
    QTest::newRow("no lines") << QStringList{} << false << QString();
    QTest::newRow("one empty line") << QStringList{QString()} << false << QString();
    QTest::newRow("one line") << QStringList{u"9=a"_s} << true << u"9=a"_s;
    // Lines are joined with CRLF and nothing follows the last one, so an empty middle line becomes
    // a double CRLF.
    QTest::newRow("CR LF between, none after")
        << QStringList{u"9=a"_s, QString(), u"5=b"_s} << true << u"9=a\r\n\r\n5=b"_s;
    QTest::newRow("lines without =, non-ASCII")
        << QStringList{u"bare"_s, u"7=straße 😀"_s, u"\uFEFFmark=x=y"_s} << true
        << u"bare\r\n7=straße 😀\r\n\uFEFFmark=x=y"_s;
    // of() copies a line break inside a line as it is.
    QTest::newRow("a line break in a line")
        << QStringList{u"1=a"_s, u"2=b\nc"_s} << true << u"1=a\r\n2=b\nc"_s;
    // A lone 0xDC00 has no UTF-8 form, yet of() still copies it.
    QTest::newRow("a text UTF-8 cannot hold")
        << QStringList{u"1=a"_s, u"2="_s + QChar(0xDC00)} << true << u"1=a\r\n2="_s + QChar(0xDC00);
}

void TestResultLists::clipboardText()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, copied);
    QFETCH(QString, text);
    const std::optional<QString> got = ClipboardText::of(lines);
    QCOMPARE(got.has_value(), copied);
    if (copied)
        QCOMPARE(*got, text);

    // From rows, as the grid's copy makes it: the same text, or none where
    // the lines are taken one by one, for rows read, typed or in the grid's order.
    GridRows rows = GridRows::fromLines(lines);
    rows.appendCells(u"3=x"_s, u"typed"_s);
    for (const GridRows& each : {rows, rows.picked(QList<quint32>{quint32(rows.size() - 1), 0})}) {
        const std::optional<QString> joined = ClipboardText::joinedRows(each);
        const QStringList eachLines = each.lines();
        // joinedRows() must give text exactly when no line holds CR or LF and every line fits
        // UTF-8.
        const bool whole = std::all_of(eachLines.begin(), eachLines.end(), [](const QString& line) {
            return !line.contains(u'\n') && !line.contains(u'\r') && fitsUtf8(line);
        });
        QCOMPARE(joined.has_value(), whole);
        if (whole)
            QCOMPARE(*joined, eachLines.join(u"\r\n"_s));
        if (whole)
            QCOMPARE(ClipboardText::of(*joined, each.size()), ClipboardText::of(eachLines));
    }
}

void TestResultLists::finishMovesTheBar()
{
    ResultLists lists;
    RecordingBar bar;
    lists.setWorkBar(&bar);
    lists.phrases().setPhrases({u"a"_s, u"b"_s, u"A"_s});
    lists.weights().setLines({u"1"_s, u"5"_s, u"9"_s});
    QVERIFY(lists.finish());
    // "A" merges into the earlier "a", which keeps its weight 1, and the rows sort by weight from
    // high to low: 5=b, then 1=a.
    QCOMPARE(lists.grid().lines(), (QStringList{u"5=b"_s, u"1=a"_s}));
    QCOMPARE(lists.sorted().lines(), lists.grid().lines());
    // The merge's range is the weight list; merge, then sort, each shows the bar
    // and draws the window around its work.
    QCOMPARE(bar.log.first(), u"max 3"_s);
    // The max and position entries are left out so only the show, hide and redraw order is
    // compared, once for the merge and once for the sort.
    QStringList shown;
    for (const QString& entry : bar.log) {
        if (!entry.startsWith(u"max"_s) && !entry.startsWith(u"at"_s))
            shown.append(entry);
    }
    QCOMPARE(shown, (QStringList{u"shown"_s, u"redraw"_s, u"hidden"_s, u"redraw"_s, u"shown"_s,
                                 u"redraw"_s, u"hidden"_s, u"redraw"_s}));
}

void TestResultLists::loadedLinesBecomeTheLists()
{
    ResultLists lists;
    // Each loaded line splits at its first '=' into a phrase and a weight.
    lists.takeLoaded({u"5=b"_s, u"9=a"_s, u"many=c"_s});
    QCOMPARE(lists.phrases().phrases(), (QStringList{u"b"_s, u"a"_s, u"c"_s}));
    QCOMPARE(lists.weights().lines(), (QStringList{u"5"_s, u"9"_s, u"many"_s}));
    // Phrases loaded this way are checked.
    QVERIFY(lists.phrases().isChecked(0) && lists.phrases().isChecked(2));
    // A weight that is no number leaves the loaded order as it was.
    QCOMPARE(lists.grid().lines(), (QStringList{u"5=b"_s, u"9=a"_s, u"many=c"_s}));
}

void TestResultLists::wordListsAtMergeAndLoad()
{
    ResultLists lists;
    // The word list holds "free"; the empty one removes nothing here.
    lists.setWordLists({{u"free"_s}, {}});
    // The merge: repeats in other a-z case merge first, then the lists judge.
    lists.phrases().setPhrases({u"free vpn"_s, u"vpn app"_s, u"FREE VPN"_s, u"freedom app"_s});
    lists.weights().setLines({u"10"_s, u"20"_s, u"30"_s, u"40"_s});
    QVERIFY(lists.finish());
    // FREE VPN (30) merges into free vpn (10), then "free" removes that phrase but not "freedom
    // app", so two rows are left, sorted by weight.
    QCOMPARE(lists.grid().lines(), (QStringList{u"40=freedom app"_s, u"20=vpn app"_s}));
    QCOMPARE(lists.lastListEffect().leaveOutRemoved, QList<int>{1});
    QCOMPARE(lists.lastListEffect().removed, 1);

    // A load: the lists take every line read, the grid what the word lists let through.
    lists.takeLoaded({u"5=free trial"_s, u"9=paid plan"_s, u"7=Free VPN"_s});
    QCOMPARE(lists.phrases().phrases(),
             (QStringList{u"free trial"_s, u"paid plan"_s, u"Free VPN"_s}));
    QCOMPARE(lists.grid().lines(), QStringList{u"9=paid plan"_s});
    QCOMPARE(lists.sorted().lines(), QStringList{u"9=paid plan"_s});
    QCOMPARE(lists.lastListEffect().leaveOutRemoved, QList<int>{2});

    // Lists emptied: the next merge is the merge alone.
    lists.setWordLists({});
    QVERIFY(lists.finish());
    QCOMPARE(lists.grid().lines(),
             (QStringList{u"9=paid plan"_s, u"7=Free VPN"_s, u"5=free trial"_s}));
    QCOMPARE(lists.lastListEffect().removed, 0);
}

void TestResultLists::keepPhrasesWithAWordThenRestore()
{
    ResultLists lists;
    // The weights sort the grid as 9, 7, 5, 3.
    lists.takeLoaded({u"9=red shoes"_s, u"7=Shoes sale"_s, u"5=shoestring"_s, u"3=red hat"_s});
    const QStringList sorted = lists.grid().lines();
    // The word matches in any letter case but only as a whole word, so "shoestring" is dropped.
    lists.keepPhrasesWith(u"SHOES"_s);
    QCOMPARE(lists.grid().lines(), (QStringList{u"9=red shoes"_s, u"7=Shoes sale"_s}));
    // Narrowing changes only the grid; the sorted list keeps every row for restoreSorted().
    QCOMPARE(lists.sorted().lines(), sorted);
    lists.restoreSorted();
    QCOMPARE(lists.grid().lines(), sorted);
    // A blank word narrows nothing.
    lists.keepPhrasesWith(u" "_s);
    QCOMPARE(lists.grid().lines(), sorted);
}

// Runs with no window, as only text and recorded bar calls are checked.
QTEST_GUILESS_MAIN(TestResultLists)
#include "tst_resultlists.moc"
