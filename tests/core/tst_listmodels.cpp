// The tables the list tools show: word counts, phrase groups and the parts of
// a comparison, each checked by Qt's model tester while it changes.
#include "core/lists/ComparisonModel.h"
#include "core/lists/PhraseGroupsModel.h"
#include "core/lists/WordCountsModel.h"
#include "support/ModelText.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{

using ModelText::column;

// Five weighted lines shared by the word-count and group tests; red shoes, shoes red and red shoe
// differ only in word order and word form.
const QStringList grid{u"90=red shoes"_s, u"50=shoes red"_s, u"30=red shorts"_s, u"20=red shoe"_s,
                       u"5=blue hat"_s};

} // namespace

class TestListModels : public QObject
{
    Q_OBJECT
private slots:
    void wordCountsFilterAndSort();
    void phraseGroupsTree();
    void comparisonParts_data();
    void comparisonParts();
};

void TestListModels::wordCountsFilterAndSort()
{
    WordCountsModel model;
    // The tester stays attached for the whole test, so each later setCounts, setFilter and sort is
    // checked as it changes the model.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setCounts(WordCounts::count(grid));
    QCOMPARE(column(model, WordCountsModel::WordColumn),
             (QStringList{u"red"_s, u"shoes"_s, u"shorts"_s, u"shoe"_s, u"blue"_s, u"hat"_s}));
    QCOMPARE(column(model, WordCountsModel::PhrasesColumn),
             (QStringList{u"4"_s, u"2"_s, u"1"_s, u"1"_s, u"1"_s, u"1"_s}));
    // A word's weight is the sum over the phrases holding it, so red is 90+50+30+20 = 190 across 4
    // phrases. Blue and hat tie at 5 and are listed blue first.
    QCOMPARE(column(model, WordCountsModel::WeightColumn),
             (QStringList{u"190"_s, u"140"_s, u"30"_s, u"20"_s, u"5"_s, u"5"_s}));

    // The filter matches regardless of case, so SHO keeps shoes, shorts and shoe, still in weight
    // order.
    model.setFilter(u"SHO"_s);
    QCOMPARE(column(model, 0), (QStringList{u"shoes"_s, u"shorts"_s, u"shoe"_s}));
    QCOMPARE(model.wordAt(2), u"shoe"_s);
    // wordAt counts rows of the filtered view; row 3 is past its three rows and gives an empty
    // string.
    QCOMPARE(model.wordAt(3), QString());
    model.sort(WordCountsModel::WordColumn, Qt::AscendingOrder);
    QCOMPARE(column(model, 0), (QStringList{u"shoe"_s, u"shoes"_s, u"shorts"_s}));
    // New counts keep the sort and the filter.
    model.setCounts(WordCounts::count({u"1=short"_s, u"2=shop"_s, u"3=red"_s}));
    // Of short, shop and red, only the two holding sho pass the kept filter, and the kept
    // ascending word sort puts shop before short (p before r).
    QCOMPARE(column(model, 0), (QStringList{u"shop"_s, u"short"_s}));
    model.setFilter(QString());
    model.sort(WordCountsModel::WeightColumn, Qt::DescendingOrder);
    QCOMPARE(column(model, 0), (QStringList{u"red"_s, u"shop"_s, u"short"_s}));
    QCOMPARE(model.totalWords(), 3);
}

void TestListModels::phraseGroupsTree()
{
    PhraseGroupsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    auto grouping = PhraseGroups::group(grid, u"english"_s);
    QVERIFY(grouping);
    model.setGrouping(GridRows::fromLines(grid), std::move(*grouping));
    // Top-level rows are groups, heaviest first: red shoes, shoes red and red shoe make one group
    // of 90+50+20 = 160 with 3 members, named after its 90 member.
    QCOMPARE(column(model, PhraseGroupsModel::PhraseColumn),
             (QStringList{u"red shoes"_s, u"red shorts"_s, u"blue hat"_s}));
    QCOMPARE(column(model, PhraseGroupsModel::WeightColumn),
             (QStringList{u"160"_s, u"30"_s, u"5"_s}));
    QCOMPARE(column(model, PhraseGroupsModel::MembersColumn),
             (QStringList{u"3"_s, u"1"_s, u"1"_s}));
    const QModelIndex first = model.index(0, 0);
    QCOMPARE(column(model, PhraseGroupsModel::PhraseColumn, first),
             (QStringList{u"red shoes"_s, u"shoes red"_s, u"red shoe"_s}));
    QCOMPARE(column(model, PhraseGroupsModel::WeightColumn, first),
             (QStringList{u"90"_s, u"50"_s, u"20"_s}));
    // A member points back to its group and has no rows of its own, so the tree is two levels
    // deep.
    QCOMPARE(model.parent(model.index(2, 0, first)), first);
    QCOMPARE(model.rowCount(model.index(1, 0, first)), 0);
    model.setGrouping({}, {});
    QCOMPARE(model.rowCount(), 0);
}

void TestListModels::comparisonParts_data()
{
    QTest::addColumn<int>("part");
    QTest::addColumn<int>("sortColumn");
    QTest::addColumn<QStringList>("asGiven");
    QTest::addColumn<QStringList>("sortedUp");
    QTest::addColumn<QList<int>>("order");
    // Each row gives the part as the comparison lists it, the part after an ascending sort on one
    // column, and order, the unsorted index of each sorted row: gamma 0, alpha 2, delta 1.
    QTest::newRow("new, by weight")
        << int(ComparisonExport::Part::Added) << 0
        << QStringList{u"9|gamma"_s, u"x|delta"_s, u"10|alpha"_s}
        << QStringList{u"9|gamma"_s, u"10|alpha"_s, u"x|delta"_s} << QList<int>{0, 2, 1};
    QTest::newRow("gone, by phrase")
        << int(ComparisonExport::Part::Gone) << 1 << QStringList{u"4|omega"_s, u"3|Beta"_s}
        << QStringList{u"3|Beta"_s, u"4|omega"_s} << QList<int>{1, 0};
    // Changed rows read phrase|old|new|difference; red matches RED, and tea's difference is empty
    // since n/a is no number, so it sorts after -43 and 20.
    QTest::newRow("changed, by difference")
        << int(ComparisonExport::Part::Changed) << 3
        << QStringList{u"red|100|120|20"_s, u"blue|50|7|-43"_s, u"tea|n/a|3|"_s}
        << QStringList{u"blue|50|7|-43"_s, u"red|100|120|20"_s, u"tea|n/a|3|"_s}
        << QList<int>{1, 0, 2};
}

void TestListModels::comparisonParts()
{
    QFETCH(int, part);
    QFETCH(int, sortColumn);
    QFETCH(QStringList, asGiven);
    QFETCH(QStringList, sortedUp);
    QFETCH(QList<int>, order);
    const QStringList current{u"120=red"_s, u"9=gamma"_s, u"7=blue"_s,
                              u"x=delta"_s, u"3=tea"_s,   u"10=alpha"_s};
    const QStringList earlier{u"100=RED"_s, u"4=omega"_s, u"50=blue"_s, u"3=Beta"_s, u"n/a=tea"_s};
    ComparisonModel model(std::make_shared<const ListComparison>(compareLists(current, earlier)),
                          ComparisonExport::Part(part));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const auto rows = [&model] { return ModelText::rows(model); };
    QCOMPARE(rows(), asGiven);
    model.sort(sortColumn, Qt::AscendingOrder);
    QCOMPARE(rows(), sortedUp);
    QCOMPARE(model.order(), order);
    // Descending must be the exact reverse of ascending, so rows without a number come first
    // there.
    model.sort(sortColumn, Qt::DescendingOrder);
    QStringList down = sortedUp;
    std::reverse(down.begin(), down.end());
    QCOMPARE(rows(), down);
}

QTEST_GUILESS_MAIN(TestListModels)
#include "tst_listmodels.moc"
