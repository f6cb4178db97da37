/*
 * Checks a store that keeps research runs and their weighted phrases in an SQLite file, through
 * HistoryDatabase for the file and HistoryStore for runs, phrase lists, changes, trends and
 * pruning. Helpers in the unnamed namespace build runs, read one value from a query and work out
 * expected change lists the plain way, so the store's own results can be compared with them whole.
 * Each test opens its own file in one shared temporary folder, stores runs, then reads them back
 * or checks how refused, damaged or altered files are reported. The program also serves as its own
 * child process: main given "--store-large" and a path only stores one very large run and prints
 * its progress, so killedWhileStoring can kill it partway through.
 */
#include "core/history/HistoryDatabase.h"
#include "core/history/HistoryRows.h"
#include "core/history/HistoryStore.h"
#include "core/history/SecondReading.h"
#include "core/results/PhraseKey.h"
#include "core/results/RawFile.h"
#include "support/HistoryDump.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <numeric>
#include <sqlite3.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{

// The fixed moment that runOf counts days from; tests compare run starts with it and turn starts
// back into day offsets, so every run's time is known exactly.
const QDateTime firstDay = QDateTime(QDate(2026, 3, 2), QTime(9, 30), Qt::UTC);

// Builds a run starting day days after firstDay and ending 75 seconds later. Every other field is
// fixed, so a round trip can be checked field by field, and only the terms differ, which is what
// trend selects runs by.
RunRecord runOf(const QString& terms, int day)
{
    RunRecord run;
    run.started = firstDay.addDays(day);
    run.ended = run.started.addSecs(75);
    run.source = u"local"_s;
    run.terms = terms;
    run.pauseMs = 250;
    run.pagesLoaded = 12;
    run.pagesFailed = 1;
    run.outcome = u"finished"_s;
    return run;
}

// Steps the statement once and returns the first column of its first row as an integer, or -1 when
// no row comes back, so a query that fails shows up as a wrong count rather than a crash.
qint64 countOf(HistoryDatabase& database, const char* sql)
{
    Sql::Statement query(database.connection(), sql);
    return query.step() == SQLITE_ROW ? query.integer(0) : -1;
}

QString textOf(HistoryDatabase& database, const char* sql)
{
    Sql::Statement query(database.connection(), sql);
    return query.step() == SQLITE_ROW ? query.text(0) : u"<none>"_s;
}

// Turns each change into "shown old>new", e.g. "up 5>8", so whole lists, order included, can be
// compared in one QCOMPARE.
QStringList shownOf(const QList<PhraseChange>& changes)
{
    QStringList shown;
    for (const PhraseChange& change : changes)
        shown.append(u"%1 %2>%3"_s.arg(change.shown).arg(change.oldWeight).arg(change.newWeight));
    return shown;
}

// One run's input: phrases and weights paired by index.
struct Stored {
    QStringList phrases;
    QList<qint32> weights;
};

// Phrases of few and mixed characters, so that many begin alike and differ
// only in case or past their first characters, none twice under one key.
QStringList mixedPhrases(QRandomGenerator& random, int count, QSet<QString>& keys)
{
    const QString letters = u"aAbBzZ _1é😀"_s;
    QStringList phrases;
    while (phrases.size() < count) {
        QString phrase;
        const int length = 1 + random.bounded(6);
        for (int i = 0; i < length; ++i) {
            // Both halves of the emoji sit in letters, so either index adds the whole emoji and
            // the emoji comes up twice as often as any other character.
            const qsizetype at = random.bounded(letters.size());
            // The emoji is two units: taken whole.
            if (letters.at(at).isSurrogate())
                phrase += u"😀"_s;
            else
                phrase += letters.at(at);
        }
        // A phrase is kept only if its folded key is new to keys, so no two phrases share a key,
        // even across several calls given the same set; the loop only ends once count phrases are
        // kept.
        if (!keys.contains(PhraseKey::folded(phrase))) {
            keys.insert(PhraseKey::folded(phrase));
            phrases.append(phrase);
        }
    }
    return phrases;
}

// Largest first, then a to z as A to Z by code point: worked out here the
// plain way, from the phrases as stored.
QStringList expectedChanges(const Stored& before, const Stored& after,
                            const QHash<QString, QString>& shown, int list)
{
    // list picks which list to build: 0 added, 1 gone, 2 risen, 3 fallen, the order of the lists
    // arrays in the tests. Both maps are keyed by folded phrase, so the same phrase spelt
    // otherwise in the two runs is one entry.
    QHash<QString, qint32> old, now;
    for (qsizetype i = 0; i < before.phrases.size(); ++i)
        old.insert(PhraseKey::folded(before.phrases.at(i)), before.weights.at(i));
    for (qsizetype i = 0; i < after.phrases.size(); ++i)
        now.insert(PhraseKey::folded(after.phrases.at(i)), after.weights.at(i));
    // size is what rows sort on, largest first; key is the folded phrase as UCS-4 so ties compare
    // by code point, not by UTF-16 unit, where an emoji's surrogates would sort below characters
    // from U+E000 up.
    struct Row {
        qint64 size;
        QList<uint> key;
        QString line;
    };
    QList<Row> rows;
    // Sizes are qint64 because weights reach the qint32 limits: a rise from -2147483648 to
    // 2147483647 is 4294967295, too large for qint32.
    const auto add = [&](const QString& key, qint64 oldWeight, qint64 newWeight, qint64 size) {
        rows.append({size, PhraseKey::folded(key).toUcs4(),
                     u"%1 %2>%3"_s.arg(shown.value(key)).arg(oldWeight).arg(newWeight)});
    };
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        if (!old.contains(it.key())) {
            // An added phrase is shown with old weight 0 and sorted by its new weight, signed, so
            // a negative new weight sorts after every positive one; "new" with weight 4 gives "new
            // 0>4".
            if (list == 0)
                add(it.key(), 0, it.value(), it.value());
            continue;
        }
        const qint64 was = old.value(it.key()), is = it.value();
        // Unchanged weights join no list; risen and fallen sort by the absolute difference, so 1
        // to 11 sorts as 10 and 7 to 2 as 5.
        if ((list == 2 && is > was) || (list == 3 && is < was))
            add(it.key(), was, is, is > was ? is - was : was - is);
    }
    for (auto it = old.cbegin(); it != old.cend(); ++it) {
        // A gone phrase is shown with new weight 0 and sorted by its old weight, e.g. "lost 3>0".
        if (list == 1 && !now.contains(it.key()))
            add(it.key(), it.value(), 0, it.value());
    }
    // Equal sizes fall back to the keys' code points; QList<uint> compares element by element, so
    // a key that is a prefix of another comes first.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return a.size != b.size ? a.size > b.size : a.key < b.key;
    });
    QStringList lines;
    for (const Row& row : rows)
        lines.append(row.line);
    return lines;
}

// The phrases and weights as the store took them from grid rows before it read
// their bytes: each phrase cell made a string.
Stored cellsOf(const GridRows& rows)
{
    // Mirrors what the store is expected to do with the same rows: phrase cells that are empty are
    // skipped, and the weight is 0 when the row has no separator or its weight cell is no number.
    Stored stored;
    for (qsizetype row = 0; row < rows.size(); ++row) {
        QString phrase = rows.phraseCell(row);
        if (phrase.isEmpty())
            continue;
        stored.phrases.append(std::move(phrase));
        stored.weights.append(rows.parts(row).separated ? rows.weightNumber(row).value_or(0) : 0);
    }
    return stored;
}

// The large store the killed child makes: its progress goes to standard output.
constexpr int largeRun = 1000000;

// Runs in the child process. Exit code 2 means the file would not open, 3 that the store failed, 0
// that the run was stored.
int storeLarge(const char* path)
{
    HistoryDatabase database;
    if (!database.open(QFile::decodeName(path)).ok())
        return 2;
    QStringList phrases;
    QList<qint32> weights;
    // One million distinct phrases with weights 0 to 999, enough that killing the child after it
    // reports 100000 lands inside the store.
    for (int i = 0; i < largeRun; ++i) {
        phrases.append(QString::number(i) + u" large phrase"_s);
        weights.append(i % 1000);
    }
    HistoryStore store(database);
    const auto stored = store.storeRun(runOf(u"large"_s, 30), phrases, weights, [](qint64 n) {
        // The flush matters: standard output to a pipe is buffered, and without it the parent
        // could see no progress before it kills the child.
        std::printf("stored %lld\n", static_cast<long long>(n));
        std::fflush(stdout);
    });
    return stored.ok() ? 0 : 3;
}

} // namespace

class TstHistoryStore : public QObject
{
    Q_OBJECT

private:
    // One folder for the whole test object, removed with it; each test and each data row names its
    // own file in it, so no two share a database.
    QTemporaryDir m_dir;
    QString freshPath(const QString& name) { return m_dir.filePath(name); }

private slots:
    void storeAndReadBack()
    {
        const QString path = freshPath(u"read-back.db"_s);
        HistoryDatabase database;
        QVERIFY2(database.open(path).ok(), qPrintable(database.open(path).reason));
        HistoryStore store(database);
        const RunRecord run = runOf(u"apple pie"_s, 0);
        const auto stored =
            store.storeRun(run, {u"apple pie recipe"_s, u"Äpfel straße"_s, u"pie"_s}, {40, 7, -3});
        QVERIFY2(stored.ok(), qPrintable(stored.error));

        const auto runs = store.runs();
        QVERIFY2(runs.ok(), qPrintable(runs.error));
        QCOMPARE(runs.value.size(), 1);
        const RunRecord& back = runs.value.first();
        QCOMPARE(back.id, stored.value);
        QCOMPARE(back.started, run.started);
        QCOMPARE(back.ended, run.ended);
        QCOMPARE(back.source, run.source);
        QCOMPARE(back.terms, run.terms);
        QCOMPARE(back.pauseMs, run.pauseMs);
        QCOMPARE(back.pagesLoaded, run.pagesLoaded);
        QCOMPARE(back.pagesFailed, run.pagesFailed);
        QCOMPARE(back.outcome, run.outcome);
        QVERIFY(back.complete);

        const auto phrases = store.phrasesOf(stored.value);
        QVERIFY2(phrases.ok(), qPrintable(phrases.error));
        QCOMPARE(phrases.value.size(), 3);
        QCOMPARE(phrases.value.at(0).shown, u"apple pie recipe"_s);
        // Folding upper-cases only a to z: "Äpfel straße" folds to "ÄPFEL STRAßE", the Ä and ß
        // left as they are.
        QCOMPARE(phrases.value.at(0).folded, u"APPLE PIE RECIPE"_s);
        QCOMPARE(phrases.value.at(0).weight, 40);
        QCOMPARE(phrases.value.at(1).shown, u"Äpfel straße"_s);
        QCOMPARE(phrases.value.at(1).folded, u"ÄPFEL STRAßE"_s);
        QCOMPARE(phrases.value.at(2).weight, -3);

        // Opened again, the file is as it was and at this program's version.
        database.close();
        // Reopened after close, the file must report the layout version, WAL journalling and
        // foreign keys on; foreign_keys is a per-connection setting, so this shows open sets it
        // each time.
        QVERIFY(database.open(path).ok());
        QCOMPARE(countOf(database, "PRAGMA user_version"), HistoryDatabase::layoutVersion);
        QCOMPARE(textOf(database, "PRAGMA journal_mode"), u"wal"_s);
        QCOMPARE(countOf(database, "PRAGMA foreign_keys"), 1);
        QCOMPARE(HistoryStore(database).runs().value.size(), 1);
    }

    // Rows are stored from their bytes exactly as their cells' strings were:
    // the same keys, texts and weights in the file, byte for byte.
    void storesRowsAsTheirCells_data()
    {
        // Lines in the form "weight=phrase", as a research's lists give them.
        QTest::addColumn<QStringList>("lines");
        // "weight<TAB>phrase" cells typed into the grid, kept apart from the lines' entries.
        QTest::addColumn<QStringList>("typed");
        // What HistoryDump reads back from the stored run, as "weight=phrase"; in these rows
        // heaviest comes first, then by key.
        QTest::addColumn<QStringList>("stored");
        // A lone high surrogate, which UTF-8 cannot encode; the last row expects it stored as "?",
        // giving "?x".
        const QString lone = QString(QChar(0xD800)) + u"x"_s;
        // A line with no "=" is all phrase, weight 0.
        QTest::newRow("no = in the line")
            << QStringList{u"plain phrase"_s, u"7=weighted"_s} << QStringList{}
            << QStringList{u"7=weighted"_s, u"0=plain phrase"_s};
        // Only the first "=" splits: "4=a=b" is weight 4 and phrase "a=b"; "=5" has an empty
        // weight, read as 0, and phrase "5".
        QTest::newRow("= in the phrase") << QStringList{u"4=a=b"_s, u"=5"_s} << QStringList{}
                                         << QStringList{u"4=a=b"_s, u"0=5"_s};
        // A weight cell holding "=" reads as if cell and phrase were one line split at its first
        // "=": cell "3=x" with phrase "tail" stores 3 and "x=tail", and "z=9" with "w" stores 0
        // and "9=w".
        QTest::newRow("= in the weight cell")
            << QStringList{u"1=one"_s} << QStringList{u"3=x\ttail"_s, u"z=9\tw"_s}
            << QStringList{u"3=x=tail"_s, u"1=one"_s, u"0=9=w"_s};
        // "5=" and the empty line have no phrase, nor has the typed "8" with nothing after its
        // tab: all three are left out.
        QTest::newRow("empty phrases left out")
            << QStringList{u"5="_s, u""_s, u"6=kept"_s} << QStringList{u"8\t"_s}
            << QStringList{u"6=kept"_s};
        QTest::newRow("non-ASCII")
            << QStringList{u"8=straße"_s, u"2=😀 emoji"_s, u"1=été"_s, u"3=ÉTÉ"_s} << QStringList{}
            << QStringList{u"8=straße"_s, u"3=ÉTÉ"_s, u"2=😀 emoji"_s, u"1=été"_s};
        // All four rows fold to "APPLE PIE"; only the first line, weight 5, is kept, and the typed
        // row, which comes after the lines, is dropped too.
        QTest::newRow("case-only repeats keep the first")
            << QStringList{u"5=Apple pie"_s, u"9=apple PIE"_s, u"3=APPLE pie"_s}
            << QStringList{u"7\tapple pie"_s} << QStringList{u"5=Apple pie"_s};
        // "b" and "B" fold alike, so "Keyword Research Tool B" with weight 3 is dropped and the
        // earlier one with weight 1 kept, while "A" and "a2" are different keys.
        QTest::newRow("long phrases alike at the start")
            << QStringList{u"1=keyword research tool b"_s, u"2=keyword research tool A"_s,
                           u"3=Keyword Research Tool B"_s, u"4=keyword research tool"_s,
                           u"5=keyword research tool a2"_s}
            << QStringList{}
            << QStringList{u"5=keyword research tool a2"_s, u"4=keyword research tool"_s,
                           u"2=keyword research tool A"_s, u"1=keyword research tool b"_s};
        // The typed "GARDEN" folds like the line "garden" that comes before it and is dropped; the
        // typed phrase with weight 12 is kept.
        QTest::newRow("typed rows apart from the lines")
            << QStringList{u"4=garden"_s} << QStringList{u"12\ttyped phrase"_s, u"2\tGARDEN"_s}
            << QStringList{u"12=typed phrase"_s, u"4=garden"_s};
        // "abc" reads as 0, " 12" as 12 despite its space, "+3" as 3, "99999999999" as 0 because
        // it is past qint32, "-7" as -7.
        QTest::newRow("weights that are no number")
            << QStringList{u"abc=phrase"_s, u" 12=spaced"_s, u"+3=plus"_s, u"99999999999=huge"_s,
                           u"-7=minus"_s}
            << QStringList{}
            << QStringList{u"12=spaced"_s, u"3=plus"_s, u"0=huge"_s, u"0=phrase"_s, u"-7=minus"_s};
        // The emoji is kept whole, the lone surrogate becomes "?".
        QTest::newRow("a text UTF-8 cannot hold")
            << QStringList{u"2=a"_s, u"3=z"_s} << QStringList{u"4\t"_s + lone, u"5\t😀"_s}
            << QStringList{u"5=😀"_s, u"4=?x"_s, u"3=z"_s, u"2=a"_s};
    }

    // The rows are built two ways, straight from the lines and through RawFile's join and split as
    // a file round trip, and typed cells are appended after them. Each result is stored both from
    // the rows and from cellsOf's strings in two fresh files, and the files' tables must match
    // exactly, so the byte-reading path gives what the string path gives.
    void storesRowsAsTheirCells()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, typed);
        QFETCH(QStringList, stored);
        const QString tag = QString::fromUtf8(QTest::currentDataTag());
        // As a research's lists make them, and as Load Results reads them from a file.
        const QList<GridRows> made{GridRows::fromLines(lines),
                                   RawFile::splitRows(RawFile::join(lines))};
        for (qsizetype way = 0; way < made.size(); ++way) {
            GridRows rows = made.at(way);
            for (const QString& cells : typed)
                rows.appendCells(cells.section(u'\t', 0, 0), cells.section(u'\t', 1));
            const Stored cells = cellsOf(rows);

            HistoryDatabase fromRows, fromCells;
            // Tag and way in the name give each combination its own file.
            QVERIFY(fromRows.open(freshPath(u"rows-%1-%2.db"_s.arg(tag).arg(way))).ok());
            QVERIFY(fromCells.open(freshPath(u"cells-%1-%2.db"_s.arg(tag).arg(way))).ok());
            HistoryStore rowStore(fromRows), cellStore(fromCells);
            const auto byRows = rowStore.storeRun(runOf(u"t"_s, 0), rows);
            const auto byCells = cellStore.storeRun(runOf(u"t"_s, 0), cells.phrases, cells.weights);
            QVERIFY2(byRows.ok(), qPrintable(byRows.error));
            QVERIFY2(byCells.ok(), qPrintable(byCells.error));
            QCOMPARE(HistoryDump::storedOf(rowStore, byRows.value), stored);
            QCOMPARE(HistoryDump::tablesOf(fromRows), HistoryDump::tablesOf(fromCells));
        }
    }

    // New phrases take their ids in the order of the key, a to z as A to Z by
    // code point, the first of each key kept: worked out here on the strings,
    // texts UTF-8 cannot hold among them.
    void idsInKeyOrder_data()
    {
        QTest::addColumn<bool>("fromRows");
        QTest::newRow("rows") << true;
        QTest::newRow("lists") << false;
    }

    void idsInKeyOrder()
    {
        QFETCH(bool, fromRows);
        // A fixed seed, so the same 3000 phrases come up on every run.
        QRandomGenerator random(11);
        QSet<QString> keys;
        QStringList phrases = mixedPhrases(random, 3000, keys);
        // Adds four phrases with lone surrogates; the code unit decides the prefix and suffix:
        // 0xD83D leaves 1 when divided by 3 and 2, giving "a", the lone unit, then "b".
        for (const char16_t lone : {u'\xD800', u'\xDC00', u'\xD83D', u'\xDBFF'})
            phrases.append(u"a😀"_s.left(lone % 3) + QChar(lone) + u"b"_s.repeated(lone % 2));
        // The number of phrases with distinct keys, 3004: the ones whose ids are checked.
        const qsizetype firsts = phrases.size();
        // Repeats in other cases, later in the list, are left out.
        for (qsizetype i = 0; i < 300; ++i)
            phrases.append(PhraseKey::folded(phrases.at(i)));
        // Each phrase's weight is where it is in the list.
        QList<qint32> weights;
        // Each weight is the phrase's place in the list, so the weights read back show which
        // inputs were kept and in what order; a kept repeat would show a place of firsts or more.
        QStringList lines;
        for (const QString& phrase : phrases) {
            lines.append(QString::number(weights.size()) + u'=' + phrase);
            weights.append(qint32(weights.size()));
        }
        HistoryDatabase database;
        QVERIFY(database.open(freshPath(u"key-order-%1.db"_s.arg(fromRows))).ok());
        HistoryStore store(database);
        // fromRows goes through grid lines "place=phrase", the other way through the two lists;
        // both must give the same ids.
        const auto stored = fromRows ? store.storeRun(runOf(u"t"_s, 0), GridRows::fromLines(lines))
                                     : store.storeRun(runOf(u"t"_s, 0), phrases, weights);
        QVERIFY2(stored.ok(), qPrintable(stored.error));

        // Places 0 to firsts-1 sorted by folded key: since new phrases take ids in key order, the
        // weights loaded in id order must come out this way.
        QList<qint32> expected(firsts);
        std::iota(expected.begin(), expected.end(), 0);
        std::sort(expected.begin(), expected.end(), [&](qint32 a, qint32 b) {
            return HistoryRows::foldedCompare(phrases.at(a), phrases.at(b)) < 0;
        });
        std::vector<RunPairs::Pair> pairs;
        QCOMPARE(HistoryRows::loadPairs(database.connection(), stored.value, pairs),
                 HistoryRows::Rows::Done);
        QList<qint32> byId;
        for (const RunPairs::Pair& pair : pairs)
            byId.append(pair.weight);
        QCOMPARE(byId, expected);
    }

    void refusesUnpairedWeights()
    {
        HistoryDatabase database;
        QVERIFY(database.open(freshPath(u"unpaired.db"_s)).ok());
        HistoryStore store(database);
        // Two phrases with one weight are refused; the error names the file, and no run row is
        // left behind.
        const auto stored = store.storeRun(runOf(u"x"_s, 0), {u"a"_s, u"b"_s}, {1});
        QVERIFY(!stored.ok());
        QVERIFY(stored.error.contains(u"unpaired.db"_s));
        QCOMPARE(countOf(database, "SELECT count(*) FROM run"), 0);
    }

    void phrasesSharedAcrossRuns_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("samePhrase");
        QTest::newRow("same text") << u"garden hose"_s << u"garden hose"_s << true;
        QTest::newRow("a to z case") << u"garden hose"_s << u"GARDEN Hose"_s << true;
        // été and ÉTÉ differ only in é and É, which folding leaves apart, so they are two keys.
        QTest::newRow("accents are not folded") << u"été"_s << u"ÉTÉ"_s << false;
        QTest::newRow("other words") << u"garden hose"_s << u"garden hoses"_s << false;
    }

    void phrasesSharedAcrossRuns()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, samePhrase);
        HistoryDatabase database;
        QVERIFY(
            database
                .open(freshPath(u"shared-%1.db"_s.arg(QString::fromUtf8(QTest::currentDataTag()))))
                .ok());
        HistoryStore store(database);
        // "common" and "Common" share one key whatever the row, so phrase_key holds 2 keys when
        // first and second fold alike and 3 when not; run_weights counts the 4 listed phrases
        // across both runs.
        QVERIFY(store.storeRun(runOf(u"t"_s, 0), {first, u"common"_s}, {5, 1}).ok());
        const auto second_run = store.storeRun(runOf(u"t"_s, 1), {second, u"Common"_s}, {9, 2});
        QVERIFY(second_run.ok());
        QCOMPARE(countOf(database, "SELECT count(*) FROM phrase_key"), samePhrase ? 2 : 3);
        QCOMPARE(countOf(database, "SELECT ifnull(sum(count), 0) FROM run_weights"), 4);
        // A phrase is shown as it was first found.
        QCOMPARE(store.phrasesOf(second_run.value).value.first().shown,
                 samePhrase ? first : second);
    }

    void changesBetweenRuns()
    {
        HistoryDatabase database;
        QVERIFY(database.open(freshPath(u"changes.db"_s)).ok());
        HistoryStore store(database);
        const qint64 before =
            store
                .storeRun(runOf(u"t"_s, 0),
                          {u"same"_s, u"up"_s, u"down"_s, u"lost"_s, u"UP more"_s},
                          {10, 5, 7, 3, 1})
                .value;
        const qint64 after =
            store
                .storeRun(runOf(u"t"_s, 1), {u"same"_s, u"Up"_s, u"down"_s, u"new"_s, u"up more"_s},
                          {10, 8, 2, 4, 11})
                .value;
        // "Up" and "up more" fold like "up" and "UP more", so they are risen, not added and gone;
        // "UP more" rose by 10, "up" by 3, so it comes first, each shown as first spelt.
        const auto changes = store.changes(before, after);
        QVERIFY2(changes.ok(), qPrintable(changes.error));
        QCOMPARE(shownOf(changes.value.added), QStringList{u"new 0>4"_s});
        QCOMPARE(shownOf(changes.value.gone), QStringList{u"lost 3>0"_s});
        QCOMPARE(shownOf(changes.value.risen), (QStringList{u"UP more 1>11"_s, u"up 5>8"_s}));
        QCOMPARE(shownOf(changes.value.fallen), QStringList{u"down 7>2"_s});
        // difference() is new minus old: 2 - 7 = -5.
        QCOMPARE(changes.value.fallen.first().difference(), -5);

        // A run id no run has is reported as an error naming the file, not as an empty list.
        const auto unknown = store.changes(before, after + 100);
        QVERIFY(!unknown.ok());
        QVERIFY(unknown.error.contains(u"changes.db"_s));
    }

    void changesAlikeInKeyOrder()
    {
        HistoryDatabase database;
        QVERIFY(database.open(freshPath(u"alike.db"_s)).ok());
        HistoryStore store(database);
        // Every change the same size: the phrases' keys (a to z as A to Z,
        // then by code point) decide, past their first characters too.
        const QStringList phrases{u"b"_s,   u"a_"_s,  u"Ab"_s,  u"a c"_s,
                                  u"B a"_s, u"abé"_s, u"abZ"_s, u"😀"_s};
        // Every phrase goes from 10 to 11, so only the keys decide the order.
        QList<qint32> before, after;
        for (qsizetype i = 0; i < phrases.size(); ++i) {
            before.append(10);
            after.append(11);
        }
        const qint64 a = store.storeRun(runOf(u"t"_s, 0), phrases, before).value;
        const qint64 b = store.storeRun(runOf(u"t"_s, 1), phrases, after).value;
        const auto changes = store.changes(a, b);
        QVERIFY2(changes.ok(), qPrintable(changes.error));
        QStringList order;
        for (const PhraseChange& change : changes.value.risen)
            order.append(change.shown);
        // The keys are "B", "A_", "AB", "A C", "B A", "ABé", "ABZ" and the emoji; by code point
        // space 0x20 < B 0x42 < Z 0x5A < _ 0x5F < é 0xE9, giving "A C", "AB", "ABZ", "ABé", "A_",
        // then "B", "B A", and the emoji last.
        QCOMPARE(order, (QStringList{u"a c"_s, u"Ab"_s, u"abZ"_s, u"abé"_s, u"a_"_s, u"b"_s,
                                     u"B a"_s, u"😀"_s}));
        QStringList heaviest;
        for (const StoredPhrase& phrase : store.phrasesOf(b).value)
            heaviest.append(phrase.shown);
        // All weights in b are 11, so phrasesOf must break its ties the same way.
        QCOMPARE(heaviest, order);
    }

    // Thousands of phrases over several pieces, most changes alike in size
    // and in their first characters, the largest weights and differences
    // there are: each list as worked out the plain way, in the same order.
    void changesInTheirOrder()
    {
        HistoryDatabase database;
        QVERIFY(database.open(freshPath(u"order.db"_s)).ok());
        HistoryStore store(database);
        QRandomGenerator random(7);
        QSet<QString> keys;
        // Four lists drawn with one key set, so no phrase in one folds like a phrase in another.
        const QStringList earlier = mixedPhrases(random, 500, keys);
        const QStringList common = mixedPhrases(random, 3000, keys);
        const QStringList lost = mixedPhrases(random, 300, keys);
        const QStringList found = mixedPhrases(random, 300, keys);
        constexpr qint32 least = std::numeric_limits<qint32>::min();
        constexpr qint32 most = std::numeric_limits<qint32>::max();

        // A run before, so the two runs' phrase ids interleave with others.
        Stored first{earlier, {}}, before, after;
        for (qsizetype i = 0; i < earlier.size(); ++i)
            first.weights.append(1);
        for (qsizetype i = 0; i < common.size(); ++i) {
            // Common weights are -4 to 3 and move by -2 to 2 in the second run, so many changes
            // are equal in size and the key decides.
            const qint32 weight = qint32(random.bounded(8)) - 4;
            before.phrases.append(common.at(i));
            before.weights.append(weight);
            // Some spelt otherwise the second time: the first spelling is shown.
            after.phrases.append(i % 7 == 0 ? PhraseKey::folded(common.at(i)) : common.at(i));
            after.weights.append(weight + qint32(random.bounded(5)) - 2);
        }
        // The first common phrase rises from the qint32 minimum to the maximum and the second
        // falls the other way: the largest differences there are, 4294967295 either way, which
        // must top risen and fallen.
        before.weights[0] = least;
        after.weights[0] = most;
        before.weights[1] = most;
        after.weights[1] = least;
        for (qsizetype i = 0; i < lost.size(); ++i) {
            before.phrases.append(lost.at(i));
            // The first lost and found phrases take the qint32 limits, so the signed sort of added
            // and gone is checked at both ends.
            before.weights.append(i == 0 ? least : i == 1 ? most : qint32(random.bounded(6)));
        }
        for (qsizetype i = 0; i < found.size(); ++i) {
            after.phrases.append(found.at(i));
            after.weights.append(i == 0 ? least : i == 1 ? most : qint32(random.bounded(6)));
        }
        // Half the earlier run's phrases come back in the second run.
        for (qsizetype i = 0; i < earlier.size(); i += 2) {
            after.phrases.append(earlier.at(i).toUpper());
            after.weights.append(qint32(random.bounded(6)));
        }
        QHash<QString, QString> shown;
        // Shown texts as the store should keep them: the first spelling of each key, over the runs
        // in the order they are stored.
        for (const Stored* run : {&first, &before, &after}) {
            for (const QString& phrase : run->phrases) {
                if (!shown.contains(PhraseKey::folded(phrase)))
                    shown.insert(PhraseKey::folded(phrase), phrase);
            }
        }
        const qint64 firstRun =
            store.storeRun(runOf(u"t"_s, 0), first.phrases, first.weights).value;
        const qint64 a = store.storeRun(runOf(u"t"_s, 1), before.phrases, before.weights).value;
        const qint64 b = store.storeRun(runOf(u"t"_s, 2), after.phrases, after.weights).value;
        // More than six rows for three runs means at least one run's weights are split over three
        // rows or more.
        QVERIFY(countOf(database, "SELECT count(*) FROM run_weights") > 6);

        const auto changes = store.changes(a, b);
        QVERIFY2(changes.ok(), qPrintable(changes.error));
        const QList<PhraseChange>* lists[] = {&changes.value.added, &changes.value.gone,
                                              &changes.value.risen, &changes.value.fallen};
        for (int list = 0; list < 4; ++list) {
            const QStringList expected = expectedChanges(before, after, shown, list);
            // Each list holds over a hundred changes, so its order is a real check.
            QVERIFY(expected.size() > 100);
            QCOMPARE(shownOf(*lists[list]), expected);
        }
        QCOMPARE(changes.value.risen.first().difference(), qint64(most) - least);
        QCOMPARE(changes.value.fallen.first().difference(), qint64(least) - most);

        // The first run's own phrases go from among the others' texts; what
        // is left reads as before, and the next new phrase comes after it.
        QVERIFY(store.deleteRun(firstRun).ok());
        // What is left is 3000 common, 300 lost, 300 found and the 250 earlier phrases at even
        // places that the second run lists again: 3850 keys, all still with their texts.
        QCOMPARE(countOf(database, "SELECT count(*) FROM phrase_key"), 3850);
        QCOMPARE(countOf(database, "SELECT sum(count) FROM phrase_text"), 3850);
        const auto again = store.changes(a, b);
        QVERIFY2(again.ok(), qPrintable(again.error));
        QCOMPARE(shownOf(again.value.risen), shownOf(changes.value.risen));
        QCOMPARE(shownOf(again.value.gone), shownOf(changes.value.gone));
        // earlier.at(1) sits at an odd place, so its key went with the first run; stored again it
        // is new to b, shown as given, and sorts before "new" because 2 > 1.
        const auto later = store.storeRun(runOf(u"t"_s, 3), {earlier.at(1), u"new"_s}, {2, 1});
        QVERIFY2(later.ok(), qPrintable(later.error));
        QCOMPARE(shownOf(store.changes(b, later.value).value.added),
                 (QStringList{u"%1 0>2"_s.arg(earlier.at(1)), u"new 0>1"_s}));
    }

    // Enough changes for their texts to be read in two halves side by side.
    void changesOfManyPhrases()
    {
        HistoryDatabase database;
        QVERIFY(database.open(freshPath(u"many.db"_s)).ok());
        HistoryStore store(database);
        QRandomGenerator random(11);
        Stored before, after;
        QHash<QString, QString> shown;
        // Phrases at i % 10 == 1 exist only after and are added, those at i % 10 == 2 only before
        // and are gone; the second run's are upper-cased, which folds to the same keys, so the
        // rest are risen, fallen or unchanged.
        for (int i = 0; i < 24000; ++i) {
            const QString phrase = u"phrase %1 %2"_s.arg(random.bounded(1000)).arg(i);
            if (i % 10 != 1) {
                before.phrases.append(phrase);
                before.weights.append(qint32(random.bounded(100)));
            }
            if (i % 10 != 2) {
                after.phrases.append(phrase.toUpper());
                after.weights.append(qint32(random.bounded(100)));
            }
        }
        // Shown as first stored.
        for (const QString& phrase : before.phrases + after.phrases) {
            if (!shown.contains(PhraseKey::folded(phrase)))
                shown.insert(PhraseKey::folded(phrase), phrase);
        }
        const qint64 a = store.storeRun(runOf(u"t"_s, 0), before.phrases, before.weights).value;
        const qint64 b = store.storeRun(runOf(u"t"_s, 1), after.phrases, after.weights).value;
        const auto changes = store.changes(a, b);
        QVERIFY2(changes.ok(), qPrintable(changes.error));
        const QList<PhraseChange>* lists[] = {&changes.value.added, &changes.value.gone,
                                              &changes.value.risen, &changes.value.fallen};
        for (int list = 0; list < 4; ++list)
            QCOMPARE(shownOf(*lists[list]), expectedChanges(before, after, shown, list));

        // A piece of texts missing among the later ones is damage, not a wrong list.
        QVERIFY(database.connection().exec(
            "DELETE FROM phrase_text WHERE first_id = (SELECT max(first_id) FROM phrase_text)"));
        const auto damaged = store.changes(a, b);
        QVERIFY2(damaged.error.contains(u"damaged"_s), qPrintable(damaged.error));
    }

    // A second thread's read of the file is taken only while it sees both
    // runs as the first read does: another program may delete one between.
    void secondReadingSeesTheSameRuns()
    {
        const QString path = freshPath(u"second.db"_s);
        HistoryDatabase database, other;
        QVERIFY(database.open(path).ok());
        QVERIFY(other.open(path).ok());
        HistoryStore store(database);
        const qint64 a = store.storeRun(runOf(u"t"_s, 0), {u"one"_s}, {1}).value;
        const qint64 b = store.storeRun(runOf(u"t"_s, 1), {u"one"_s, u"two"_s}, {2, 3}).value;

        Sql::Connection& first = database.connection();
        // BEGIN defers its read until the first query, so the count below fixes the snapshot the
        // first connection sees, with one weights row for each run.
        QVERIFY(first.exec("BEGIN"));
        QCOMPARE(countOf(database, "SELECT count(*) FROM run_weights"), 2);
        {
            SecondReading second;
            // Both runs are there, so the second reading starts and sees b's single weights row.
            QVERIFY(second.begin(database, first, a, b));
            Sql::Statement pieces(second.connection(),
                                  "SELECT count(*) FROM run_weights WHERE run_id = ?1");
            pieces.bind(1, b);
            QCOMPARE(pieces.step(), SQLITE_ROW);
            QCOMPARE(pieces.integer(0), 1);
        }
        // Deleted by another program after the first read began: the first
        // still sees the run, a read begun now would not.
        QVERIFY(HistoryStore(other).deleteRun(b).ok());
        SecondReading late;
        // A read starting now would not see b, so the second reading is refused rather than
        // reading a different state.
        QVERIFY(!late.begin(database, first, a, b));
        QVERIFY(first.exec("COMMIT"));
        // The file as it now stands, both reads alike again.
        QVERIFY(first.exec("BEGIN"));
        QCOMPARE(countOf(database, "SELECT count(*) FROM run"), 1);
        // In a new transaction the first connection sees only a, and a reading over a alone agrees
        // with it.
        QVERIFY(late.begin(database, first, a, a));
        QVERIFY(first.exec("COMMIT"));
    }

    void trendOverRuns()
    {
        HistoryDatabase database;
        QVERIFY(database.open(freshPath(u"trend.db"_s)).ok());
        HistoryStore store(database);
        // Stored out of order: the trend goes by the time each run started.
        const qint64 third = store.storeRun(runOf(u"hose"_s, 20), {u"garden hose"_s}, {30}).value;
        const qint64 first = store.storeRun(runOf(u"hose"_s, 0), {u"Garden hose"_s}, {10}).value;
        const qint64 second = store.storeRun(runOf(u"hose"_s, 10), {u"fire hose"_s}, {4}).value;
        QVERIFY(store.storeRun(runOf(u"other"_s, 5), {u"garden hose"_s}, {99}).ok());

        // Only runs with terms "hose" count, so the weight-99 run is left out; "GARDEN HOSE"
        // matches "garden hose" and "Garden hose" by key, and runs come by start day 0, 10, 20
        // rather than in storing order.
        const auto trend = store.trend(u"GARDEN HOSE"_s, u"hose"_s);
        QVERIFY2(trend.ok(), qPrintable(trend.error));
        QCOMPARE(trend.value.size(), 3);
        QCOMPARE(trend.value.at(0).runId, first);
        QCOMPARE(trend.value.at(0).started, firstDay);
        QVERIFY(trend.value.at(0).present);
        QCOMPARE(trend.value.at(0).weight, 10);
        QCOMPARE(trend.value.at(1).runId, second);
        QVERIFY(!trend.value.at(1).present);
        QCOMPARE(trend.value.at(2).runId, third);
        QCOMPARE(trend.value.at(2).weight, 30);
        // A phrase no run has still gives one entry for each matching run, all absent.
        QVERIFY(store.trend(u"never found"_s, u"hose"_s).value.size() == 3);
    }

    void deleteAndPrune_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<qint64>("removed");
        QTest::addColumn<QList<int>>("daysLeft");
        // Runs start on days 0, 10 and 20 and the clock is day 25, so they are 25, 15 and 5 days
        // old; older than 14 removes two and older than 15 one, and runs() lists what is left
        // newest first.
        QTest::newRow("delete one") << u"delete"_s << qint64(1) << QList<int>{20, 0};
        QTest::newRow("keep newest two") << u"keep2"_s << qint64(1) << QList<int>{20, 10};
        QTest::newRow("keep none") << u"keep0"_s << qint64(3) << QList<int>{};
        QTest::newRow("older than 14 days") << u"age14"_s << qint64(2) << QList<int>{20};
        // Exactly 15 days old is not older than 15 days.
        QTest::newRow("older than 15 days") << u"age15"_s << qint64(1) << QList<int>{20, 10};
        QTest::newRow("older than 100 days") << u"age100"_s << qint64(0) << QList<int>{20, 10, 0};
    }

    void deleteAndPrune()
    {
        QFETCH(QString, how);
        QFETCH(qint64, removed);
        QFETCH(QList<int>, daysLeft);
        HistoryDatabase database;
        QVERIFY(database.open(freshPath(u"prune-%1.db"_s.arg(how))).ok());
        HistoryStore store(database);
        QVERIFY(store.storeRun(runOf(u"t"_s, 0), {u"old only"_s, u"all"_s}, {1, 1}).ok());
        const qint64 middle =
            store.storeRun(runOf(u"t"_s, 10), {u"middle only"_s, u"all"_s}, {2, 2}).value;
        QVERIFY(store.storeRun(runOf(u"t"_s, 20), {u"new only"_s, u"all"_s}, {3, 3}).ok());

        HistoryResult<qint64> result;
        if (how == u"delete"_s)
            result = store.deleteRun(middle);
        else if (how.startsWith(u"keep"_s))
            result = store.prune(how.mid(4).toInt());
        else
            result = store.pruneOlderThan(how.mid(3).toInt(), firstDay.addDays(25));
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(result.value, removed);

        QList<int> days;
        for (const RunRecord& run : store.runs().value)
            days.append(int(firstDay.daysTo(run.started)));
        QCOMPARE(days, daysLeft);
        // The runs' phrase lists went with them, and phrases no run lists.
        QCOMPARE(countOf(database, "SELECT ifnull(sum(count), 0) FROM run_weights"),
                 2 * daysLeft.size());
        QCOMPARE(countOf(database, "SELECT count(*) FROM phrase_key"),
                 daysLeft.isEmpty() ? 0 : daysLeft.size() + 1);
        QCOMPARE(countOf(database, "SELECT ifnull(sum(count), 0) FROM phrase_text"),
                 daysLeft.isEmpty() ? 0 : daysLeft.size() + 1);
        // foreign_key_check returns no row when no reference is broken.
        QCOMPARE(textOf(database, "PRAGMA foreign_key_check"), u"<none>"_s);
    }

    void pruneWithFarIds()
    {
        HistoryDatabase database;
        QVERIFY(database.open(freshPath(u"far-ids.db"_s)).ok());
        HistoryStore store(database);
        // Ids far past any this program gives, put in by other hands.
        QVERIFY(database.connection().exec(
            "INSERT INTO phrase_key(shown, id) VALUES('far away', 4611686018427387904);"
            "INSERT INTO phrase_text(first_id, count, texts)"
            " VALUES(4611686018427387904, 1, x'00086661722061776179');"));
        QVERIFY(store.storeRun(runOf(u"t"_s, 0), {u"far away"_s, u"old"_s}, {1, 2}).ok());
        QVERIFY(store.storeRun(runOf(u"t"_s, 1), {u"new"_s}, {3}).ok());
        // Keeping only the newest run leaves just "new": the far key goes with the first run, and
        // "new" is still read as the run's phrase.
        const auto pruned = store.prune(1);
        QVERIFY2(pruned.ok(), qPrintable(pruned.error));
        QCOMPARE(countOf(database, "SELECT count(*) FROM phrase_key"), 1);
        QCOMPARE(store.phrasesOf(store.runs().value.first().id).value.first().shown, u"new"_s);
    }

    void refusedFiles_data()
    {
        QTest::addColumn<QByteArray>("make");
        QTest::addColumn<int>("refusal");
        QTest::newRow("text") << QByteArray("apple pie,40\n")
                              << int(HistoryDatabase::Refusal::NotADatabase);
        QTest::newRow("zeros") << QByteArray(8192, '\0')
                               << int(HistoryDatabase::Refusal::NotADatabase);
        QTest::newRow("newer version")
            << "PRAGMA user_version=" + QByteArray::number(HistoryDatabase::layoutVersion + 1) + ';'
            << int(HistoryDatabase::Refusal::Newer);
        // A valid SQLite file without the store's tables is refused as not a database.
        QTest::newRow("other program's database")
            << QByteArray("CREATE TABLE notes(x);") << int(HistoryDatabase::Refusal::NotADatabase);
    }

    void refusedFiles()
    {
        QFETCH(QByteArray, make);
        QFETCH(int, refusal);
        const QString path =
            freshPath(u"refused-%1.db"_s.arg(QString::fromUtf8(QTest::currentDataTag())));
        // Rows ending in ";" are SQL run through a raw connection, giving a real SQLite file; the
        // others are written as plain bytes.
        if (make.endsWith(';')) {
            Sql::Connection raw;
            QVERIFY(raw.open(path) && raw.exec(make.constData()));
        } else {
            QVERIFY(TestFiles::write(path, make));
        }
        // The bytes before opening, to show a refused file is not touched.
        const QByteArray bytes = TestFiles::read(path);

        HistoryDatabase database;
        const auto opening = database.open(path);
        QCOMPARE(int(opening.refusal), refusal);
        QVERIFY2(opening.reason.contains(path), qPrintable(opening.reason));
        QVERIFY(!database.isOpen());
        // A refused file is left as it was.
        QCOMPARE(TestFiles::read(path), bytes);
    }

    void damagedFileSetAside()
    {
        const QString path = freshPath(u"damaged.db"_s);
        {
            HistoryDatabase database;
            QVERIFY(database.open(path).ok());
            QStringList phrases;
            QList<qint32> weights;
            for (int i = 0; i < 3000; ++i) {
                phrases.append(u"phrase %1 of a run long enough for many pages"_s.arg(i));
                weights.append(i);
            }
            QVERIFY(HistoryStore(database).storeRun(runOf(u"t"_s, 0), phrases, weights).ok());
        }
        // Closing leaves no WAL file, so the bytes read next are the whole database.
        QVERIFY(!QFile::exists(path + u"-wal"_s));
        QByteArray bytes = TestFiles::read(path);
        // With 4096-byte pages, over 40 pages of 3000 long phrases.
        QVERIFY(bytes.size() > 40 * 4096);
        // Pages past the first, scrawled over: the header still says SQLite.
        for (qsizetype i = 2 * 4096; i < 40 * 4096; ++i)
            bytes[i] = char(0x5a ^ (i & 0x3f));
        QVERIFY(TestFiles::write(path, bytes));

        HistoryDatabase database;
        const auto opening = database.open(path);
        QCOMPARE(opening.refusal, HistoryDatabase::Refusal::Damaged);
        QVERIFY2(opening.reason.contains(path), qPrintable(opening.reason));

        // The damaged file is moved to a name starting path plus ".unreadable-", bytes unchanged,
        // and a fresh, empty database can then be opened at path.
        const QString aside = HistoryDatabase::setAside(path);
        QVERIFY(aside.startsWith(path + u".unreadable-"_s));
        QCOMPARE(TestFiles::read(aside), bytes);
        QVERIFY(!QFile::exists(path));
        QVERIFY(database.open(path).ok());
        QCOMPARE(HistoryStore(database).runs().value.size(), 0);
    }

    void readOnlyFile()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"locked.db"_s);
        {
            HistoryDatabase database;
            QVERIFY(database.open(path).ok());
            QVERIFY(HistoryStore(database).storeRun(runOf(u"t"_s, 0), {u"a"_s}, {1}).ok());
        }
        // File and folder are made read-only, so neither the file nor a WAL beside it can be
        // written.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser));
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner |
                                                         QFile::ReadUser | QFile::ExeUser));
        // Restores the folder's write permission on leaving, skipped or not, so the temporary
        // folder can be removed.
        const auto restore = qScopeGuard([&] {
            QFile::setPermissions(folder.path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        // Root ignores file permissions, so the file would open writable; the skip comes after the
        // guard, so the folder is still restored.
        if (geteuid() == 0)
            QSKIP("root may write any file");
        HistoryDatabase database;
        const auto opening = database.open(path);
        QCOMPARE(opening.refusal, HistoryDatabase::Refusal::ReadOnly);
        QVERIFY2(opening.reason.contains(path), qPrintable(opening.reason));
    }

    void valuesCheckedWhenRead_data()
    {
        QTest::addColumn<QByteArray>("change");
        QTest::addColumn<QString>("query");
        // Each row changes one stored column in a way the schema allows but the reader must not
        // accept, and names the query that should catch it; every such error must name the file
        // and say "damaged".
        QTest::newRow("weights as text")
            << QByteArray("UPDATE run_weights SET pairs = 'heavy'") << u"phrases"_s;
        QTest::newRow("weights cut short")
            << QByteArray("UPDATE run_weights SET pairs = substr(pairs, 1, 1)") << u"changes"_s;
        QTest::newRow("weights with more bytes")
            << QByteArray("UPDATE run_weights SET pairs = pairs || x'00'") << u"trend"_s;
        QTest::newRow("weight too large")
            << QByteArray("UPDATE run_weights SET pairs = x'00ffffffff0f'") << u"phrases"_s;
        QTest::newRow("minus zero")
            << QByteArray("UPDATE run_weights SET pairs = x'0100'") << u"changes"_s;
        QTest::newRow("more weights counted")
            << QByteArray("UPDATE run_weights SET count = count + 1") << u"trend"_s;
        QTest::newRow("count as real")
            << QByteArray("UPDATE run_weights SET count = 1.5") << u"phrases"_s;
        QTest::newRow("phrase gone") << QByteArray("DELETE FROM phrase_text") << u"changes"_s;
        QTest::newRow("time before 1970") << QByteArray("UPDATE run SET started = -5") << u"runs"_s;
        QTest::newRow("time in year 10000")
            << QByteArray("UPDATE run SET ended = 253402300800000") << u"runs"_s;
        QTest::newRow("pages negative")
            << QByteArray("UPDATE run SET pages_loaded = -1") << u"runs"_s;
        QTest::newRow("complete neither 0 nor 1")
            << QByteArray("UPDATE run SET complete = 7") << u"runs"_s;
        QTest::newRow("source as a blob")
            << QByteArray("UPDATE run SET source = x'00ff'") << u"runs"_s;
        QTest::newRow("texts as text")
            << QByteArray("UPDATE phrase_text SET texts = 'p'") << u"phrases"_s;
        QTest::newRow("texts as text, changes")
            << QByteArray("UPDATE phrase_text SET texts = 'p'") << u"changes"_s;
        QTest::newRow("text cut short")
            << QByteArray("UPDATE phrase_text SET texts = substr(texts, 1, 2)") << u"changes"_s;
        QTest::newRow("texts with more bytes")
            << QByteArray("UPDATE phrase_text SET texts = CAST(texts || x'00' AS BLOB)")
            << u"phrases"_s;
        QTest::newRow("more texts counted")
            << QByteArray("UPDATE phrase_text SET count = count + 1") << u"changes"_s;
        QTest::newRow("text count as text")
            << QByteArray("UPDATE phrase_text SET count = 'many'") << u"phrases"_s;
    }

    void valuesCheckedWhenRead()
    {
        QFETCH(QByteArray, change);
        QFETCH(QString, query);
        HistoryDatabase database;
        const QString path =
            freshPath(u"values-%1.db"_s.arg(QString::fromUtf8(QTest::currentDataTag())));
        QVERIFY(database.open(path).ok());
        HistoryStore store(database);
        // Two runs with one phrase each, so changes and trend have something to read.
        const qint64 a = store.storeRun(runOf(u"t"_s, 0), {u"p"_s}, {1}).value;
        const qint64 b = store.storeRun(runOf(u"t"_s, 1), {u"p"_s}, {2}).value;
        QVERIFY(database.connection().exec(change.constData()));

        QString error;
        if (query == u"runs"_s)
            error = store.runs().error;
        else if (query == u"phrases"_s)
            error = store.phrasesOf(a).error;
        else if (query == u"changes"_s)
            error = store.changes(a, b).error;
        else
            error = store.trend(u"p"_s, u"t"_s).error;
        QVERIFY(error.contains(path));
        QVERIFY2(error.contains(u"damaged"_s), qPrintable(error));
    }

    void killedWhileStoring()
    {
        const QString path = freshPath(u"killed.db"_s);
        {
            HistoryDatabase database;
            QVERIFY(database.open(path).ok());
            QVERIFY(HistoryStore(database)
                        .storeRun(runOf(u"t"_s, 0), {u"kept"_s, u"also kept"_s}, {4, 2})
                        .ok());
        }
        QProcess child;
        // Starts this same program with "--store-large"; main sends it to storeLarge and not into
        // the tests.
        child.start(QCoreApplication::applicationFilePath(), {u"--store-large"_s, path});
        QVERIFY(child.waitForStarted());
        QByteArray heard;
        // Killed in the middle of its store, well before its end.
        QTRY_VERIFY_WITH_TIMEOUT((heard += child.readAllStandardOutput()).contains("stored 100000"),
                                 120000);
        // The final count not yet printed shows the store was still going when killed.
        QVERIFY(!heard.contains(QByteArray("stored ") + QByteArray::number(largeRun)));
        child.kill();
        QVERIFY(child.waitForFinished());
        // The kill ends the child with a crash exit, so nothing of its own could finish the store.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        HistoryDatabase database;
        QVERIFY2(database.open(path).ok(), qPrintable(database.open(path).reason));
        // The file must pass SQLite's own check after the kill.
        QCOMPARE(textOf(database, "PRAGMA integrity_check"), u"ok"_s);
        HistoryStore store(database);
        const auto runs = store.runs();
        QVERIFY2(runs.ok(), qPrintable(runs.error));
        for (const RunRecord& run : runs.value)
            QVERIFY(run.terms != u"large"_s || !run.complete);
        // runs() lists newest first, and the large run starts on day 30, so the first run, day 0,
        // is last.
        QCOMPARE(runs.value.last().terms, u"t"_s);
        const auto kept = store.phrasesOf(runs.value.last().id);
        QCOMPARE(kept.value.size(), 2);
        QCOMPARE(kept.value.first().shown, u"kept"_s);
        // Only the first run's two keys remain: none of the large run's phrases were kept.
        QCOMPARE(countOf(database, "SELECT count(*) FROM phrase_key"), 2);
    }
};

int main(int argc, char** argv)
{
    // Checked before QCoreApplication and QTest start, so the child only stores and never runs the
    // tests.
    if (argc == 3 && std::strcmp(argv[1], "--store-large") == 0)
        return storeLarge(argv[2]);
    QCoreApplication app(argc, argv);
    TstHistoryStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_historystore.moc"
