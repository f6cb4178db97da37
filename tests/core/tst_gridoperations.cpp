/*
 * Tests the grid operations on "weight=phrase" lines: merging checked phrases without case-folded
 * repeats, sorting by weight with ties kept in order, filtering by a threshold and exporting
 * checked rows, plus the phrase list's check marks and progress reports. Each operation meets
 * hand-picked cases, and merge and sort are also compared with slow row-by-row versions on seeded
 * random data. Recorder takes the place of the progress sink and keeps what it is told. Lists from
 * makePhrases are parented to the test object, so they live until it goes.
 */
#include "core/results/GridLine.h"
#include "core/results/PhraseList.h"
#include "core/results/Progress.h"
#include "core/results/ResultOps.h"
#include "core/results/Weight.h"
#include "support/GridLines.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QTest>

namespace
{

// Keeps the maximum, -1 until one is set, and every position in the order reported, for sort and
// progressRule to compare.
struct Recorder : ProgressSink {
    int maximum = -1;
    QList<int> positions;
    void setProgressMaximum(int m) override { maximum = m; }
    void setProgressPosition(int p) override { positions.append(p); }
};

// The parent deletes the list; with checked true every phrase is marked, since merge and export
// take only checked rows.
PhraseList* makePhrases(QObject* parent, const QStringList& phrases, bool checked = true)
{
    auto* list = new PhraseList(parent);
    list->setPhrases(phrases);
    if (checked)
        list->checkAll();
    return list;
}

// The grid operations done the slow, literal way: row by row, as a user would
// check them by hand.
bool sameIgnoringAZCase(const QString& a, const QString& b)
{
    // Only ASCII a to z fold, by subtracting 32 to reach A to Z; é and É stay different, as the
    // merge rows expect. Strings of different length never match.
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= 'a' && x <= 'z')
            x -= 32;
        if (y >= 'a' && y <= 'z')
            y -= 32;
        if (x != y)
            return false;
    }
    return true;
}

// Each checked phrase in order is appended with the weight at its own index unless a line already
// in the grid has a phrase cell equal to it ignoring a-z case, so the first weight wins. The
// phrase cell is what follows the first =, so a weight holding = shifts text into it.
QStringList slowMerge(const PhraseList& phrases, const QStringList& weights)
{
    QStringList grid;
    for (int i = 0; i < phrases.count(); ++i) {
        if (!phrases.isChecked(i))
            continue;
        bool found = false;
        for (const QString& line : grid)
            found =
                found || sameIgnoringAZCase(GridLine::phrase(line).toString(), phrases.phrase(i));
        if (!found)
            grid.append(weights.at(i) + QStringLiteral("=") + phrases.phrase(i));
    }
    return grid;
}

// Selection sort: each pass takes the first line of greatest weight, because only a strictly
// larger weight replaces it, so ties keep their order. Any weight that does not parse makes the
// whole result nullopt; an empty grid gives an empty list.
std::optional<QStringList> slowSort(QStringList grid)
{
    QStringList sorted;
    while (!grid.isEmpty()) {
        int best = 0;
        auto bestWeight = parseWeight(GridLine::weight(grid.at(0)));
        if (!bestWeight)
            return std::nullopt;
        for (int r = 1; r < grid.size(); ++r) {
            auto w = parseWeight(GridLine::weight(grid.at(r)));
            if (!w)
                return std::nullopt;
            if (*w > *bestWeight) {
                bestWeight = w;
                best = r;
            }
        }
        sorted.append(grid.takeAt(best));
    }
    return sorted;
}

} // namespace

class TestGridOperations : public QObject
{
    Q_OBJECT
private slots:
    void merge_data();
    void merge();
    void mergeLooksAtThePhraseCell();
    void mergeSkipsUnchecked();
    void sort_data();
    void sort();
    void filter_data();
    void filter();
    void exportChecked();
    void phraseListMarks();
    void progressRule();
    void matchesRowByRowWork_data();
    void matchesRowByRowWork();
};

void TestGridOperations::merge_data()
{
    QTest::addColumn<QStringList>("phrases");
    QTest::addColumn<QStringList>("weights");
    QTest::addColumn<QStringList>("grid");
    QTest::newRow("empty") << QStringList{} << QStringList{} << QStringList{};
    // Three case variants of one phrase leave one line, with the first weight 10 and the first
    // spelling.
    QTest::newRow("a-z case folds, first weight wins")
        << QStringList{QStringLiteral("Red Car"), QStringLiteral("red car"),
                       QStringLiteral("RED CAR")}
        << QStringList{QStringLiteral("10"), QStringLiteral("99"), QStringLiteral("5")}
        << QStringList{QStringLiteral("10=Red Car")};
    // é and É are outside a to z and do not fold; nor does ß match ss further down.
    QTest::newRow("accented case does not fold")
        << QStringList{QString::fromUtf8("éclair"), QString::fromUtf8("Éclair")}
        << QStringList{QStringLiteral("1"), QStringLiteral("2")}
        << QStringList{QString::fromUtf8("1=éclair"), QString::fromUtf8("2=Éclair")};
    QTest::newRow("trailing blank is different")
        << QStringList{QStringLiteral("car"), QStringLiteral("car ")}
        << QStringList{QStringLiteral("1"), QStringLiteral("2")}
        << QStringList{QStringLiteral("1=car"), QStringLiteral("2=car ")};
    QTest::newRow("order of first occurrence")
        << QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("B"),
                       QStringLiteral("c"), QStringLiteral("A")}
        << QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                       QStringLiteral("4"), QStringLiteral("5")}
        << QStringList{QStringLiteral("1=b"), QStringLiteral("2=a"), QStringLiteral("4=c")};
    // Weight 3 and phrase x=y give 3=x=y, whose phrase cell x=y folds equal to X=Y.
    QTest::newRow("phrase with =") << QStringList{QStringLiteral("x=y"), QStringLiteral("X=Y")}
                                   << QStringList{QStringLiteral("3"), QStringLiteral("4")}
                                   << QStringList{QStringLiteral("3=x=y")};
    QTest::newRow("empty phrases") << QStringList{QStringLiteral(""), QStringLiteral("")}
                                   << QStringList{QStringLiteral("1"), QStringLiteral("2")}
                                   << QStringList{QStringLiteral("1=")};
    // Merging does not parse weights: abc and the empty weight are written as they stand.
    QTest::newRow("invalid weights kept as text")
        << QStringList{QStringLiteral("a"), QStringLiteral("b")}
        << QStringList{QStringLiteral("abc"), QStringLiteral("")}
        << QStringList{QStringLiteral("abc=a"), QStringLiteral("=b")};
    // 200000 k then ü; toUpper turns ü into Ü, which does not fold, so the upper copy is new while
    // the third, equal to the first, is a repeat.
    const QString longPhrase = QString(200000, u'k') + QString::fromUtf8("ü");
    QTest::newRow("very long lines")
        << QStringList{longPhrase, longPhrase.toUpper(), longPhrase}
        << QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}
        << QStringList{QStringLiteral("1=") + longPhrase,
                       QStringLiteral("2=") + longPhrase.toUpper()};
    QTest::newRow("sharp s is not ss")
        << QStringList{QString::fromUtf8("straße"), QStringLiteral("strasse")}
        << QStringList{QStringLiteral("1"), QStringLiteral("2")}
        << QStringList{QString::fromUtf8("1=straße"), QStringLiteral("2=strasse")};
}

void TestGridOperations::merge()
{
    QFETCH(QStringList, phrases);
    QFETCH(QStringList, weights);
    QFETCH(QStringList, grid);
    PhraseList* list = makePhrases(this, phrases);
    QCOMPARE(GridLines::mergeIntoGrid(*list, weights), grid);
}

void TestGridOperations::mergeLooksAtThePhraseCell()
{
    // A weight holding "=" moves text into the phrase cell; a later phrase equal
    // to that cell is a repeat, and one equal to the phrase read is not.
    PhraseList* list =
        makePhrases(this, {QStringLiteral("b"), QStringLiteral("c=b"), QStringLiteral("b")});
    // Trace: weight 1=c with b gives 1=c=b, phrase cell c=b; the phrase c=b is then dropped, and
    // b, not equal to c=b, adds 3=b.
    const QStringList grid = GridLines::mergeIntoGrid(
        *list, {QStringLiteral("1=c"), QStringLiteral("2"), QStringLiteral("3")});
    QCOMPARE(grid, (QStringList{QStringLiteral("1=c=b"), QStringLiteral("3=b")}));
}

void TestGridOperations::mergeSkipsUnchecked()
{
    // Nothing checked merges to nothing; checking only the second row then takes weight 2 by its
    // index, not the first weight.
    PhraseList* list = makePhrases(this, {QStringLiteral("a"), QStringLiteral("b")}, false);
    QCOMPARE(GridLines::mergeIntoGrid(*list, {QStringLiteral("1"), QStringLiteral("2")}),
             QStringList{});
    list->setChecked(1, true);
    QCOMPARE(GridLines::mergeIntoGrid(*list, {QStringLiteral("1"), QStringLiteral("2")}),
             QStringList{QStringLiteral("2=b")});
}

void TestGridOperations::sort_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("sorts");
    QTest::addColumn<QStringList>("sorted");
    QTest::newRow("largest first")
        << QStringList{QStringLiteral("5=a"), QStringLiteral("50=b"), QStringLiteral("7=c")} << true
        << QStringList{QStringLiteral("50=b"), QStringLiteral("7=c"), QStringLiteral("5=a")};
    // The 9s come before the 1s, and within each weight the rows stay in input order.
    QTest::newRow("equal weights keep order")
        << QStringList{QStringLiteral("1=a"), QStringLiteral("9=b"), QStringLiteral("1=c"),
                       QStringLiteral("9=d"), QStringLiteral("1=e")}
        << true
        << QStringList{QStringLiteral("9=b"), QStringLiteral("9=d"), QStringLiteral("1=a"),
                       QStringLiteral("1=c"), QStringLiteral("1=e")};
    // -2147483648, the least int, parses and sorts last.
    QTest::newRow("negative below zero")
        << QStringList{QStringLiteral("-1=n"), QStringLiteral("0=z"),
                       QStringLiteral("-2147483648=m")}
        << true
        << QStringList{QStringLiteral("0=z"), QStringLiteral("-1=n"),
                       QStringLiteral("-2147483648=m")};
    // A leading blank and a plus sign parse, and the lines keep them as written.
    QTest::newRow("leading blanks valid and kept")
        << QStringList{QStringLiteral(" 3=a"), QStringLiteral("+4=b")} << true
        << QStringList{QStringLiteral("+4=b"), QStringLiteral(" 3=a")};
    QTest::newRow("one line") << QStringList{QStringLiteral("8=x")} << true
                              << QStringList{QStringLiteral("8=x")};
    QTest::newRow("one invalid line")
        << QStringList{QStringLiteral("x=y")} << false << QStringList{};
    // From here each row fails: one bad weight anywhere, an empty weight, a line without =, a
    // trailing blank, or 2147483648, one past the largest int, gives no result at all.
    QTest::newRow("thousands separator")
        << QStringList{QStringLiteral("5=a"), QStringLiteral("1,000=b")} << false << QStringList{};
    QTest::newRow("invalid in last row")
        << QStringList{QStringLiteral("5=a"), QStringLiteral("6=b"), QStringLiteral("=c")} << false
        << QStringList{};
    QTest::newRow("line without =")
        << QStringList{QStringLiteral("5=a"), QStringLiteral("loose")} << false << QStringList{};
    QTest::newRow("trailing blank")
        << QStringList{QStringLiteral("12 =a"), QStringLiteral("1=b")} << false << QStringList{};
    QTest::newRow("out of range") << QStringList{QStringLiteral("2147483648=a")} << false
                                  << QStringList{};
    // Long enough for the weights to be read on two threads at once.
    QRandomGenerator random(5);
    QStringList many;
    for (int i = 0; i < 100000; ++i)
        many.append(QString::number(random.bounded(-300000, 300000)) + QStringLiteral("=p") +
                    QString::number(i));
    QStringList manySorted = many;
    std::stable_sort(manySorted.begin(), manySorted.end(), [](const QString& a, const QString& b) {
        return GridLine::weight(a).toInt() > GridLine::weight(b).toInt();
    });
    QTest::newRow("many, on two threads") << many << true << manySorted;
    QStringList badLate = many;
    // One bad weight near the end and one near the start, so a failure in either part of a long
    // grid must end the sort.
    badLate[90000] = QStringLiteral("x=late");
    QTest::newRow("many, a bad weight late") << badLate << false << QStringList{};
    QStringList badEarly = many;
    badEarly[10] = QStringLiteral("x=early");
    QTest::newRow("many, a bad weight early") << badEarly << false << QStringList{};
}

void TestGridOperations::sort()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, sorts);
    QFETCH(QStringList, sorted);
    Recorder progress;
    const auto result = GridLines::sortByWeight(lines, &progress);
    QCOMPARE(result.has_value(), sorts);
    if (sorts)
        QCOMPARE(*result, sorted);
    // The maximum is one less than the line count, 0 for a single line, even when the sort fails.
    QCOMPARE(progress.maximum, int(lines.size()) - 1);
}

void TestGridOperations::filter_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<QStringList>("kept");
    // Lines at or above 100 stay while 99 and -5 go; lines whose weight does not parse (empty, x,
    // 1,000) are kept, not dropped.
    QTest::newRow("at threshold stays")
        << QStringList{QStringLiteral("100=a"), QStringLiteral("99=b"), QStringLiteral("101=c"),
                       QStringLiteral("=d"),    QStringLiteral("x=e"),  QStringLiteral("-5=f")}
        << 100
        << QStringList{QStringLiteral("100=a"), QStringLiteral("101=c"), QStringLiteral("=d"),
                       QStringLiteral("x=e")};
    QTest::newRow("all below") << QStringList{QStringLiteral("1=a"), QStringLiteral("2=b")} << 1000
                               << QStringList{};
    QTest::newRow("none below") << QStringList{QStringLiteral("1=a"), QStringLiteral("2=b")} << 1
                                << QStringList{QStringLiteral("1=a"), QStringLiteral("2=b")};
    QTest::newRow("empty grid") << QStringList{} << 100 << QStringList{};
    QTest::newRow("separator is not a number")
        << QStringList{QStringLiteral("1,000=a"), QStringLiteral("5=b")} << 100
        << QStringList{QStringLiteral("1,000=a")};
}

void TestGridOperations::filter()
{
    QFETCH(QStringList, lines);
    QFETCH(int, threshold);
    QFETCH(QStringList, kept);
    QCOMPARE(GridLines::filterByWeight(lines, threshold), kept);
}

void TestGridOperations::exportChecked()
{
    PhraseList* list =
        makePhrases(this, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")});
    // Unlike merge, export keeps repeats: a appears twice, each with its own weight.
    QCOMPARE(GridLines::exportChecked(
                 *list, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}),
             (QStringList{QStringLiteral("1=a"), QStringLiteral("2=b"), QStringLiteral("3=a")}));
    // Unchecking b drops it with its weight 2; the others keep theirs by index.
    list->setChecked(1, false);
    QCOMPARE(GridLines::exportChecked(
                 *list, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}),
             (QStringList{QStringLiteral("1=a"), QStringLiteral("3=a")}));
    list->clear();
    QCOMPARE(GridLines::exportChecked(*list, {}), QStringList{});
}

void TestGridOperations::phraseListMarks()
{
    PhraseList list;
    // Fails the test on any inconsistent model signal or data during the changes below.
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    list.append(QStringLiteral("a"));
    QVERIFY(!list.isChecked(0));
    // checkAll marks only rows already present, so b, appended after it, starts unchecked.
    list.checkAll();
    list.append(QStringLiteral("b"));
    QVERIFY(list.isChecked(0));
    QVERIFY(!list.isChecked(1));
    QCOMPARE(list.data(list.index(1), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    list.uncheckAll();
    QVERIFY(!list.isChecked(0));
    list.appendAll({QStringLiteral("c"), QStringLiteral("d")});
    QCOMPARE(list.count(), 4);
    // setPhrases replaces the rows and leaves them unchecked.
    list.setPhrases({QStringLiteral("x")});
    QVERIFY(!list.isChecked(0));
}

void TestGridOperations::progressRule()
{
    // Thirty checked copies of one phrase at weight 1: the merge keeps one line but still reports
    // progress while walking all thirty rows.
    PhraseList* list = makePhrases(this, QStringList(30, QStringLiteral("same")));
    Recorder progress;
    // Steps 11 and 22 are reported; the next would be 33, past the last row 29, so only two come.
    GridLines::mergeIntoGrid(*list, QStringList(30, QStringLiteral("1")), &progress);
    // First in the twelfth step, then every eleventh.
    QCOMPARE(progress.positions, (QList<int>{11, 22}));
}

void TestGridOperations::matchesRowByRowWork_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 2u, 3u, 42u, 4711u})
        QTest::newRow(qPrintable(QString::number(seed))) << seed;
}

void TestGridOperations::matchesRowByRowWork()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    // Few distinct words and weights, so repeats, case variants and ties abound.
    const QStringList words{QStringLiteral("car"), QStringLiteral("Car"), QStringLiteral("CAR"),
                            QStringLiteral("cár"), QStringLiteral("Cár"), QStringLiteral("a=b"),
                            QStringLiteral("A=B"), QStringLiteral(""),    QStringLiteral(" car"),
                            QStringLiteral("tea")};
    // Each phrase joins two of the ten words, 100 possibilities over 300 rows, and weights run
    // from -20 to 19.
    QStringList phrases, weights;
    for (int i = 0; i < 300; ++i) {
        phrases.append(words.at(random.bounded(int(words.size()))) +
                       words.at(random.bounded(int(words.size()))));
        weights.append(QString::number(random.bounded(-20, 20)));
    }
    PhraseList* list = makePhrases(this, phrases, false);
    // bounded(4) != 0 checks about three rows in four, so both merges have unchecked rows to skip.
    for (int i = 0; i < list->count(); ++i)
        list->setChecked(i, random.bounded(4) != 0);

    const QStringList merged = GridLines::mergeIntoGrid(*list, weights);
    QCOMPARE(merged, slowMerge(*list, weights));
    // Merged weights are plain numbers here, so both sorts give a result to compare.
    const auto sorted = GridLines::sortByWeight(merged);
    QVERIFY(sorted);
    QCOMPARE(*sorted, *slowSort(merged));
}

QTEST_GUILESS_MAIN(TestGridOperations)
#include "tst_gridoperations.moc"
