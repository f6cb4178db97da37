/*
 * Carries out the history commands a benchmark runs in a fresh process, printing key=value
 * figures. Week files are read as grid rows and stored through HistoryStore with a made-up run
 * record whose start moves a week per week number; check, changes and trend then read the database
 * back. expect works out the same counts and checksums from the raw files alone, so the driver can
 * compare both sides. Most commands give 2 when opening or reading fails, 1 when a store or query
 * fails, and 0 on success.
 */
#include "HistoryRun.h"

#include "core/history/HistoryDatabase.h"
#include "core/history/HistoryStore.h"
#include "core/results/PhraseKey.h"
#include "core/results/RawFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHash>

#include <cstdio>
#include <optional>

namespace HistoryRun
{
namespace
{

// Week 1's start; weekRun moves it seven days per week, so week 3 starts fourteen days later.
const QDateTime firstWeek(QDate(2026, 1, 5), QTime(6, 0), Qt::UTC);

// Parallel lists: weights[i] is the weight of phrases[i].
struct Lists {
    QStringList phrases;
    QList<qint32> weights;
};

bool readWeek(const QString& raw, Lists* lists)
{
    QString error;
    const auto lines = RawFile::read(raw, &error);
    if (!lines) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(raw), qPrintable(error));
        return false;
    }
    // Each line becomes its phrase where it lies, as the research's lists hold them.
    lists->phrases = std::move(*lines);
    lists->weights.reserve(lists->phrases.size());
    // Each line is weight=phrase, split at its first '=': "42=garden rake" gives weight 42 and
    // phrase "garden rake"; a weight that is not a number reads as 0.
    for (QString& line : lists->phrases) {
        const qsizetype eq = line.indexOf(u'=');
        lists->weights.append(QStringView(line).left(eq).toInt());
        line.remove(0, eq + 1);
    }
    return true;
}

// The file's rows as Load Results reads them, for storing as the program stores a grid.
std::optional<GridRows> readRows(const QString& raw)
{
    QString error;
    std::optional<GridRows> rows = RawFile::readRows(raw, &error);
    if (!rows)
        std::fprintf(stderr, "%s: %s\n", qPrintable(raw), qPrintable(error));
    return rows;
}

QString weekFile(const QString& dir, int week)
{
    return QDir(dir).filePath(QStringLiteral("week-%1.okr").arg(week));
}

// Every stored week gets the same fields except its times: a ten-minute run starting at firstWeek
// plus seven days for each week after the first.
RunRecord weekRun(int week)
{
    RunRecord run;
    run.started = firstWeek.addDays(7 * (week - 1));
    run.ended = run.started.addSecs(600);
    run.source = QStringLiteral("local");
    run.terms = terms;
    run.pauseMs = 1000;
    run.pagesLoaded = 200;
    run.outcome = QStringLiteral("finished");
    return run;
}

bool open(HistoryDatabase& database, const QString& db)
{
    const auto opening = database.open(db);
    if (!opening.ok())
        std::fprintf(stderr, "%s\n", qPrintable(opening.reason));
    return opening.ok();
}

// The same as store but into an already open database, so build can store many weeks through one
// connection.
bool storeWeek(HistoryDatabase& database, const QString& raw, int week)
{
    const std::optional<GridRows> rows = readRows(raw);
    if (!rows)
        return false;
    const auto stored = HistoryStore(database).storeRun(weekRun(week), *rows);
    if (!stored.ok())
        std::fprintf(stderr, "%s\n", qPrintable(stored.error));
    return stored.ok();
}

// Order-free: the same phrases and weights give the same sum in any order.
quint64 checksum(const QString& phrase, qint64 before, qint64 after)
{
    // Unsigned arithmetic wraps, so a large hash or a negative weight still gives a defined value;
    // a phrase with hash h that went from 0 to 5 adds h*31+5.
    return PhraseKey::hash(phrase) * 31 + quint64(before) * 1000003 + quint64(after);
}

struct Tally {
    qint64 count = 0;
    quint64 sum = 0;
    void add(const QString& phrase, qint64 before, qint64 after)
    {
        ++count;
        sum += checksum(phrase, before, after);
    }
};

void print(const char* name, const Tally& tally)
{
    // Only the printed sum is reduced modulo 1000000007, and the trailing space lets the next
    // figure follow on the same line.
    std::printf("%s=%lld %s_sum=%llu ", name, static_cast<long long>(tally.count), name,
                static_cast<unsigned long long>(tally.sum % 1000000007));
}

} // namespace

int store(const QString& db, const QString& raw, int week)
{
    const std::optional<GridRows> rows = readRows(raw);
    if (!rows)
        return 2;
    HistoryDatabase database;
    if (!open(database, db))
        return 2;
    const auto stored = HistoryStore(database).storeRun(weekRun(week), *rows);
    if (!stored.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(stored.error));
        return 1;
    }
    // The count is of rows read from the file, not read back from the database.
    std::printf("count=%lld\n", static_cast<long long>(rows->size()));
    return 0;
}

int check(const QString& db)
{
    HistoryDatabase database;
    if (!open(database, db))
        return 2;
    HistoryStore store(database);
    const auto runs = store.runs();
    // Fails unless runs() gives at least one run, its first one is complete, and that run has
    // phrases.
    if (!runs.ok() || runs.value.isEmpty() || !runs.value.first().complete)
        return 1;
    const auto phrases = store.phrasesOf(runs.value.first().id);
    if (!phrases.ok() || phrases.value.isEmpty())
        return 1;
    qint64 sum = 0;
    for (const StoredPhrase& phrase : phrases.value)
        sum += phrase.weight;
    std::printf("count=%lld sum=%lld first=%d\n", static_cast<long long>(phrases.value.size()),
                static_cast<long long>(sum), phrases.value.first().weight);
    return 0;
}

int build(const QString& db, const QString& dir, int runs)
{
    HistoryDatabase database;
    if (!open(database, db))
        return 2;
    for (int week = 1; week <= runs; ++week) {
        if (!storeWeek(database, weekFile(dir, week), week))
            return 1;
    }
    return 0;
}

int changes(const QString& db)
{
    QElapsedTimer timer;
    timer.start();
    HistoryDatabase database;
    if (!open(database, db))
        return 2;
    // Opening is timed apart from the query; restart then times changes alone.
    const double openMs = double(timer.nsecsElapsed()) / 1e6;
    HistoryStore store(database);
    timer.restart();
    const auto result = store.changes(1, 2);
    const double changesMs = double(timer.nsecsElapsed()) / 1e6;
    if (!result.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(result.error));
        return 1;
    }
    const RunChanges& c = result.value;
    bool sorted = true;
    // sorted stays 1 only if each list is in non-increasing order of its key: added by new weight,
    // gone by old weight, risen by difference and fallen by minus difference, so falls of -10 then
    // -3 are in order.
    const auto inOrder = [&](const QList<PhraseChange>& list, auto size) {
        for (qsizetype i = 1; i < list.size(); ++i)
            sorted = sorted && size(list.at(i - 1)) >= size(list.at(i));
    };
    inOrder(c.added, [](const PhraseChange& p) { return qint64(p.newWeight); });
    inOrder(c.gone, [](const PhraseChange& p) { return qint64(p.oldWeight); });
    inOrder(c.risen, [](const PhraseChange& p) { return p.difference(); });
    inOrder(c.fallen, [](const PhraseChange& p) { return -p.difference(); });
    // Each change is tallied with its shown phrase and its old and new weights, as expect tallies
    // the raw files, so the two commands' figures line up.
    Tally added, gone, risen, fallen;
    for (const PhraseChange& p : c.added)
        added.add(p.shown, p.oldWeight, p.newWeight);
    for (const PhraseChange& p : c.gone)
        gone.add(p.shown, p.oldWeight, p.newWeight);
    for (const PhraseChange& p : c.risen)
        risen.add(p.shown, p.oldWeight, p.newWeight);
    for (const PhraseChange& p : c.fallen)
        fallen.add(p.shown, p.oldWeight, p.newWeight);
    std::printf("changes_ms=%.3f open_ms=%.3f sorted=%d ", changesMs, openMs, sorted ? 1 : 0);
    print("added", added);
    print("gone", gone);
    print("risen", risen);
    print("fallen", fallen);
    std::printf("\n");
    return 0;
}

int trend(const QString& db, const QString& phrase)
{
    HistoryDatabase database;
    if (!open(database, db))
        return 2;
    HistoryStore store(database);
    QElapsedTimer timer;
    timer.start();
    const auto points = store.trend(phrase, terms);
    const double trendMs = double(timer.nsecsElapsed()) / 1e6;
    if (!points.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(points.error));
        return 1;
    }
    qint64 present = 0, sum = 0;
    for (const TrendPoint& point : points.value) {
        present += point.present;
        // Weights are summed only for points where the phrase is present.
        sum += point.present ? point.weight : 0;
    }
    std::printf("trend_ms=%.3f points=%lld present=%lld sum=%lld\n", trendMs,
                static_cast<long long>(points.value.size()), static_cast<long long>(present),
                static_cast<long long>(sum));
    return 0;
}

int expect(const QString& dir, int runs, const QString& phrase)
{
    // The first two weeks as What Changed sees them, with the plain lists.
    Lists first, second;
    // Week 2 is read only when there are at least two runs; otherwise second stays empty.
    if (!readWeek(weekFile(dir, 1), &first) || (runs > 1 && !readWeek(weekFile(dir, 2), &second)))
        return 2;
    qint64 sum = 0;
    for (const qint32 weight : first.weights)
        sum += weight;
    std::printf("count=%lld sum=%lld first=%d ", static_cast<long long>(first.phrases.size()),
                static_cast<long long>(sum), first.weights.value(0));
    if (runs > 1) {
        QHash<QString, qint32> before;
        for (qsizetype i = 0; i < first.phrases.size(); ++i)
            before.insert(PhraseKey::folded(first.phrases.at(i)), first.weights.at(i));
        Tally added, gone, risen, fallen;
        QHash<QString, qint32> after;
        for (qsizetype i = 0; i < second.phrases.size(); ++i) {
            const QString& p = second.phrases.at(i);
            const qint32 w = second.weights.at(i);
            after.insert(PhraseKey::folded(p), w);
            const auto old = before.constFind(PhraseKey::folded(p));
            // A phrase missing from week 1 counts as added from 0, a higher weight as risen, a
            // lower as fallen; an equal weight is counted nowhere.
            if (old == before.constEnd())
                added.add(p, 0, w);
            else if (w > *old)
                risen.add(p, *old, w);
            else if (w < *old)
                fallen.add(p, *old, w);
        }
        // Gone phrases are the week-1 phrases whose folded key does not appear in week 2, tallied
        // from their old weight to 0.
        for (qsizetype i = 0; i < first.phrases.size(); ++i) {
            if (!after.contains(PhraseKey::folded(first.phrases.at(i))))
                gone.add(first.phrases.at(i), first.weights.at(i), 0);
        }
        print("added", added);
        print("gone", gone);
        print("risen", risen);
        print("fallen", fallen);
    }
    // The phrase's weight week by week.
    if (!phrase.isEmpty()) {
        qint64 present = 0, weights = 0;
        for (int week = 1; week <= runs; ++week) {
            // Weeks 1 and 2 reuse the lists already read; later weeks are read from their files
            // here.
            Lists lists = week == 1 ? first : week == 2 ? second : Lists{};
            if (week > 2 && !readWeek(weekFile(dir, week), &lists))
                return 2;
            for (qsizetype i = 0; i < lists.phrases.size(); ++i) {
                if (PhraseKey::equal(lists.phrases.at(i), phrase)) {
                    ++present;
                    weights += lists.weights.at(i);
                    // Only the first matching line of a week counts, so each week adds at most one
                    // to present.
                    break;
                }
            }
        }
        // points is the number of weeks, whether the phrase was present or not.
        std::printf("points=%d present=%lld trend_sum=%lld", runs, static_cast<long long>(present),
                    static_cast<long long>(weights));
    }
    std::printf("\n");
    return 0;
}

} // namespace HistoryRun
