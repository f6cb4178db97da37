/*
 * Checks the list tools on plain weight=phrase lines: word counts, phrase grouping by stemmed
 * words in a named language, the CSV export of groups, and the comparison of a current list with
 * an earlier one with its per-part CSV export. The helpers turn a grouping or an index list back
 * into text, so each result is compared as a string list. Exports are written to a buffer or a
 * temporary file. A second save under a directory that does not exist must fail with the system's
 * error text.
 */
#include "core/lists/ComparisonExport.h"
#include "core/lists/GroupExport.h"
#include "core/lists/ListComparison.h"
#include "core/lists/PhraseGroups.h"
#include "core/lists/Stemmer.h"
#include "core/lists/WordCounts.h"
#include "core/results/GridLine.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{

// One group as text: "name (weight): phrase | phrase".
QString describe(const QStringList& lines, const PhraseGrouping& grouping, const PhraseGroup& group)
{
    QStringList members;
    // membersOf gives the members as indexes into lines; the name comes from the line at
    // group.named.
    for (const int m : grouping.membersOf(group))
        members.append(GridLine::phrase(lines.at(m)).toString());
    return u"%1 (%2): %3"_s.arg(GridLine::phrase(lines.at(group.named)).toString())
        .arg(group.weight)
        .arg(members.join(u" | "_s));
}

QStringList describeAll(const QStringList& lines, const PhraseGrouping& grouping)
{
    QStringList described;
    for (const PhraseGroup& group : grouping.groups)
        described.append(describe(lines, grouping, group));
    return described;
}

// Turns indexes, as the comparison gives them, back into the lines they point at.
QStringList pick(const QStringList& lines, const QList<int>& at)
{
    QStringList picked;
    for (const int i : at)
        picked.append(lines.at(i));
    return picked;
}

} // namespace

class TestListTools : public QObject
{
    Q_OBJECT
private slots:
    void countsWords();
    void groups_data();
    void groups();
    void unknownLanguageGivesNoGroups();
    void stemmerLanguages();
    void exportsGroupsAsCsv();
    void comparesWithAnEarlierList();
    void comparesEmptyLists();
    void exportsComparisonParts_data();
    void exportsComparisonParts();
};

void TestListTools::countsWords()
{
    const QStringList lines{u"500=Free VPN"_s,    u"300=free vpn free trial"_s,
                            u"200=VPN for Mac"_s, u"x=free mac"_s,
                            u"100=, --"_s,        u"-50=mac"_s,
                            u"7=Straße strasse"_s};
    const QList<WordCount> counts = WordCounts::count(lines);
    QStringList shown;
    for (const WordCount& c : counts)
        shown.append(u"%1 %2 %3"_s.arg(c.word).arg(c.phrases).arg(c.weight));
    // Written as first met; a word twice in a phrase counts once; a weight
    // that is no number adds nothing; equal weights: more phrases first.
    QCOMPARE(shown, (QStringList{u"VPN 3 1000"_s, u"Free 3 800"_s, u"trial 1 300"_s, u"for 1 200"_s,
                                 u"Mac 3 150"_s, u"Straße 1 7"_s}));
    QVERIFY(WordCounts::count(QStringList()).isEmpty());
    QVERIFY(WordCounts::count(GridRows()).isEmpty());
}

void TestListTools::groups_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("groups");
    // The group is named after its heaviest member, red shoe at 120. It weighs 90+50+120 = 260 and
    // lists its members in line order.
    QTest::newRow("word order and word forms")
        << QStringList{u"90=red shoes"_s, u"50=shoes red"_s, u"120=red shoe"_s, u"40=red shorts"_s}
        << u"english"_s
        << QStringList{u"red shoe (260): red shoes | shoes red | red shoe"_s,
                       u"red shorts (40): red shorts"_s};
    // Shoes for Running joins running shoes, and the shoes joins shoe, so for and the do not keep
    // these phrases apart.
    QTest::newRow("stop words and case")
        << QStringList{u"30=Shoes for Running"_s, u"20=running shoes"_s, u"10=the shoes"_s,
                       u"5=shoe"_s}
        << u"english"_s
        << QStringList{u"Shoes for Running (50): Shoes for Running | running shoes"_s,
                       u"the shoes (15): the shoes | shoe"_s};
    QTest::newRow("only stop words, no words, bad weight")
        << QStringList{u"4=!!"_s, u"8=the it"_s, u"6=it"_s, u"3=??"_s, u"x=It the"_s}
        << u"english"_s
        << QStringList{u"the it (8): the it | It the"_s, u"it (6): it"_s, u"!! (4): !!"_s,
                       u"?? (3): ??"_s};
    QTest::newRow("equal weights: first named")
        << QStringList{u"5=boot"_s, u"5=boots"_s} << u"english"_s
        << QStringList{u"boot (10): boot | boots"_s};
    QTest::newRow("german")
        << QStringList{u"9=rote Schuhe"_s, u"8=Schuhe rot"_s, u"7=der rote Schuh"_s} << u"german"_s
        << QStringList{u"rote Schuhe (24): rote Schuhe | Schuhe rot | der rote Schuh"_s};
}

void TestListTools::groups()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, language);
    QFETCH(QStringList, groups);
    const auto grouped = PhraseGroups::group(lines, language);
    QVERIFY(grouped);
    QCOMPARE(describeAll(lines, *grouped), groups);
}

void TestListTools::unknownLanguageGivesNoGroups()
{
    // Only full stemmer names are accepted: en gives no grouping, just as an unknown name does.
    QVERIFY(!PhraseGroups::group({u"1=a"_s}, u"klingon"_s));
    QVERIFY(!PhraseGroups::group({u"1=a"_s}, u"en"_s));
}

void TestListTools::stemmerLanguages()
{
    const QStringList languages = Stemmer::languages();
    for (const QString& language :
         {u"english"_s, u"german"_s, u"french"_s, u"spanish"_s, u"russian"_s})
        QVERIFY2(languages.contains(language), qPrintable(language));
    // The default language must be among those listed, and each listed name must build a valid
    // stemmer.
    QVERIFY(languages.contains(Stemmer::defaultLanguage()));
    for (const QString& language : languages)
        QVERIFY2(Stemmer(language).isValid(), qPrintable(language));
}

void TestListTools::exportsGroupsAsCsv()
{
    const QStringList lines{u"90=red shoes"_s, u"50=shoes, red"_s, u"7=say \"hi\""_s,
                            u"3=hi say"_s};
    const auto grouped = PhraseGroups::group(lines, u"english"_s);
    QVERIFY(grouped);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"groups.csv"_s);
    QVERIFY(GroupExport::save(path, GridRows::fromLines(lines), *grouped).ok());
    // Fields holding a comma or a quote are quoted, with inner quotes doubled. Each member row
    // repeats its group's name in the first column, so say "hi" appears quoted twice.
    QCOMPARE(TestFiles::read(path), QByteArray("group,weight,phrase\r\n"
                                               "red shoes,90,red shoes\r\n"
                                               "red shoes,50,\"shoes, red\"\r\n"
                                               "\"say \"\"hi\"\"\",7,\"say \"\"hi\"\"\"\r\n"
                                               "\"say \"\"hi\"\"\",3,hi say\r\n"));
    const WriteResult failed = GroupExport::save(dir.filePath(u"missing/groups.csv"_s),
                                                 GridRows::fromLines(lines), *grouped);
    // Saving under a directory that does not exist fails, and reason() carries the system's error
    // text.
    QVERIFY(!failed);
    QCOMPARE(failed.reason(), u"No such file or directory"_s);
}

void TestListTools::comparesWithAnEarlierList()
{
    const QStringList earlier{u"100=red shoes"_s, u"80=blue shoes"_s, u"60=green shoes"_s,
                              u"50=RED SHOES"_s,  u"40=old boots"_s,  u"x=odd"_s,
                              u"20=Café"_s,       u"10=same"_s,       u"007=seven"_s};
    const QStringList current{u"120=Red Shoes"_s, u"80=blue shoes"_s, u"70=new boots"_s,
                              u"65=new boots"_s,  u"5=odd"_s,         u"30=CAFÉ"_s,
                              u"10=same"_s,       u"7=seven"_s,       u"90=red shoes"_s};
    const ListComparison comparison = compareLists(current, earlier);
    // a-z case matches, other letters only themselves, as in the merge.
    QCOMPARE(pick(current, comparison.added), (QStringList{u"70=new boots"_s, u"30=CAFÉ"_s}));
    QCOMPARE(pick(earlier, comparison.gone),
             (QStringList{u"60=green shoes"_s, u"40=old boots"_s, u"20=Café"_s}));
    QStringList changed;
    for (const WeightChange& c : comparison.changed) {
        changed.append(u"%1: %2 -> %3 (%4)"_s.arg(
            GridLine::phrase(current.at(c.current)), GridLine::weight(earlier.at(c.earlier)),
            GridLine::weight(current.at(c.current)),
            c.difference ? QString::number(*c.difference) : u"-"_s));
    }
    // Only phrases whose weights differ are listed, and 007 equals 7. The later red shoes in
    // current and RED SHOES in earlier appear in no part, and odd has no difference because x is
    // no number.
    QCOMPARE(changed, (QStringList{u"Red Shoes: 100 -> 120 (20)"_s, u"odd: x -> 5 (-)"_s}));
}

void TestListTools::comparesEmptyLists()
{
    const QStringList some{u"1=a"_s, u"2=b"_s};
    // Against an empty earlier list every line is new, in line order.
    const ListComparison allNew = compareLists(some, {});
    QCOMPARE(allNew.added, (QList<int>{0, 1}));
    QVERIFY(allNew.gone.isEmpty());
    const ListComparison allGone = compareLists({}, some);
    QCOMPARE(allGone.gone, (QList<int>{0, 1}));
    QVERIFY(allGone.added.isEmpty() && allGone.changed.isEmpty());
}

void TestListTools::exportsComparisonParts_data()
{
    QTest::addColumn<ComparisonExport::Part>("part");
    QTest::addColumn<QList<int>>("order");
    QTest::addColumn<QByteArray>("csv");
    QTest::newRow("new") << ComparisonExport::Part::Added << QList<int>{}
                         << QByteArray("weight,phrase\r\n5,\"new, shiny\"\r\n3,newer\r\n");
    // The order lists positions in the part: 1 then 0 reverses the two new lines, and 7, past the
    // part's end, adds nothing.
    QTest::newRow("new, sorted by the user")
        << ComparisonExport::Part::Added << QList<int>{1, 0, 7}
        << QByteArray("weight,phrase\r\n3,newer\r\n5,\"new, shiny\"\r\n");
    QTest::newRow("gone") << ComparisonExport::Part::Gone << QList<int>{}
                          << QByteArray("weight,phrase\r\n9,old\r\n");
    // The difference field is empty when the old weight is x, which is no number.
    QTest::newRow("changed") << ComparisonExport::Part::Changed << QList<int>{}
                             << QByteArray("phrase,old weight,new weight,difference\r\n"
                                           "same,10,12,2\r\n\"say \"\"hi\"\"\",x,4,\r\n");
}

void TestListTools::exportsComparisonParts()
{
    QFETCH(ComparisonExport::Part, part);
    QFETCH(QList<int>, order);
    QFETCH(QByteArray, csv);
    const ListComparison comparison =
        compareLists({u"12=same"_s, u"5=new, shiny"_s, u"4=say \"hi\""_s, u"3=newer"_s},
                     {u"10=same"_s, u"9=old"_s, u"x=say \"hi\""_s});
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(ComparisonExport::encode(comparison, part, order, buffer).ok());
    QCOMPARE(buffer.data(), csv);
    QTemporaryDir dir;
    // Each part's save under a missing directory reports the same error text.
    const WriteResult failed =
        ComparisonExport::save(dir.filePath(u"none/x.csv"_s), comparison, part, order);
    QCOMPARE(failed.reason(), u"No such file or directory"_s);
}

QTEST_GUILESS_MAIN(TestListTools)
#include "tst_listtools.moc"
