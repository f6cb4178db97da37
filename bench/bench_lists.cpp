// The list tools beside the merge of the same phrases, in one run: word lists
// applied at the merge, word counts, groups and the comparison with an earlier
// list. Each is timed over several rounds, alternating with the merge, and
// judged by its median against the merge's median (processor time; wall
// time shown beside it).
// Usage: bench_lists [PHRASES=1000000] [ROUNDS=5] [lists|counts|groups]
#include "PhraseMaker.h"
#include "core/lists/ListComparison.h"
#include "core/lists/PhraseGroups.h"
#include "core/lists/WordCounts.h"
#include "core/lists/WordFilter.h"
#include "core/platform/HugePages.h"
#include "core/results/GridRows.h"
#include "core/results/PhraseList.h"
#include "core/results/ResultOps.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{

struct Data {
    QStringList phrases;
    QStringList weights;
};

// Phrases of two to four words out of 6,000; `repeatPercent` of them repeat an
// earlier one, some in other a-z case. Without repeats every phrase is new.
Data generate(const QStringList& words, int count, int repeatPercent, quint32 seed)
{
    QRandomGenerator random(seed);
    Data data;
    data.phrases.reserve(count);
    data.weights.reserve(count);
    QSet<QString> seen;
    while (data.phrases.size() < count) {
        const QString phrase = PhraseMaker::nextPhrase(random, words, data.phrases, repeatPercent);
        // Without repeats every phrase is new, in any a-z case too.
        if (repeatPercent == 0) {
            const QString folded = phrase.toLower();
            if (seen.contains(folded))
                continue;
            seen.insert(folded);
        }
        data.phrases.append(phrase);
        data.weights.append(QString::number(qint64(random.bounded(2000000)) - 1000));
    }
    return data;
}

// The phrases as a research leaves them: read, all checked.
struct Research {
    explicit Research(const Data& d) : data(d)
    {
        phrases.setPhrases(data.phrases);
        phrases.checkAll();
    }
    // The baseline: the merge alone, without the list's setting up.
    QStringList merge() const { return ResultOps::mergeIntoGrid(phrases, data.weights).lines(); }
    // The window's merge: rows that refer to the lists' text.
    GridRows mergeRows() const { return ResultOps::mergeIntoGrid(phrases, data.weights); }

    const Data& data;
    PhraseList phrases;
};

// Wall time, and the thread's processor time, which a machine busy with
// other work disturbs far less; ratios are judged on the latter.
struct Times {
    std::vector<double> wall;
    std::vector<double> cpu;
    static double min(const std::vector<double>& v)
    {
        return *std::min_element(v.begin(), v.end());
    }
    static double max(const std::vector<double>& v)
    {
        return *std::max_element(v.begin(), v.end());
    }
    static double median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
};

double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void timed(const std::function<void()>& work, Times& times)
{
    QElapsedTimer timer;
    const double cpuBefore = cpuMs();
    timer.start();
    work();
    times.wall.push_back(double(timer.nsecsElapsed()) / 1e6);
    times.cpu.push_back(cpuMs() - cpuBefore);
}

// The merge and the tool, alternately, so both see the same machine.
void measure(int rounds, const std::function<void()>& baseline, const std::function<void()>& tool,
             Times& base, Times& measured)
{
    for (int r = 0; r < rounds; ++r) {
        timed(baseline, base);
        timed(tool, measured);
    }
}

int failures = 0;

void line(const char* what, const Times& t)
{
    std::printf("  %-16s wall min %8.1f  median %8.1f  max %8.1f ms | processor min %8.1f  "
                "median %8.1f  max %8.1f ms\n",
                what, Times::min(t.wall), Times::median(t.wall), Times::max(t.wall),
                Times::min(t.cpu), Times::median(t.cpu), Times::max(t.cpu));
}

void report(const char* what, const Times& base, const Times& tool, double limit,
            double absoluteLimitMs = 0)
{
    const double ratio = Times::median(tool.cpu) / Times::median(base.cpu);
    bool ok = ratio <= limit;
    line("merge", base);
    line(what, tool);
    std::printf("  ratio of medians %.3f processor, %.3f wall (at most %.2f)", ratio,
                Times::median(tool.wall) / Times::median(base.wall), limit);
    if (absoluteLimitMs > 0) {
        ok = ok && Times::median(tool.wall) < absoluteLimitMs;
        std::printf(", wall median under %.0f ms", absoluteLimitMs);
    }
    std::printf("  %s\n", ok ? "ok" : "OVER");
    failures += ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Started as the program starts.
    HugePages::useForHeap(argv);
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int rounds = std::max(3, argc > 2 ? std::atoi(argv[2]) : 5);
    const int groupCount = std::max(1, count / 10);
    // One part only, when named: lists, counts (with the comparison) or groups.
    const QString only = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    const auto runs = [&only](const QString& part) { return only.isEmpty() || only == part; };

    QRandomGenerator random(20261215);
    const QStringList words = PhraseMaker::vocabulary(random, 6000);

    // Word lists: 1,000 entries, half of them words the phrases use, 50 of
    // them two words long.
    if (runs(u"lists"_s)) {
        const Data data = generate(words, count, 30, 1);
        WordLists lists;
        for (int i = 0; i < 1000; ++i) {
            if (i < 50)
                lists.leaveOut.append(words.at(i * 7) + u' ' + words.at(i * 7 + 1));
            else if (i % 2)
                lists.leaveOut.append(words.at(i * 5 % words.size()).toUpper());
            else
                lists.leaveOut.append(u"zz"_s + QString::number(i));
        }
        const Research research(data);
        const WordFilter filter(lists);
        const WordFilter none{WordLists{}};
        Times base, withLists, empty, tmp;
        QStringList kept;
        measure(
            rounds, [&] { (void)research.merge(); },
            [&] { kept = mergeWithLists(research.phrases, data.weights, filter).lines; }, base,
            withLists);
        measure(
            rounds, [&] { (void)research.merge(); },
            [&] { (void)mergeWithLists(research.phrases, data.weights, none); }, tmp, empty);
        std::printf("== merge of %d phrases with 1,000 entries in \"Leave out phrases with\" "
                    "(%lld of %lld lines kept) ==\n",
                    count, qint64(kept.size()), qint64(research.merge().size()));
        report("merge + lists", base, withLists, 1.3);
        std::printf("  with both lists empty:\n");
        report("merge, no lists", tmp, empty, 1.05);

        // The same on the rows the window's grid holds, as ResultLists merges.
        Times rowsBase, rowsWithLists;
        qsizetype keptRows = 0;
        measure(
            rounds, [&] { (void)research.mergeRows(); },
            [&] {
                GridRows rows = research.mergeRows();
                (void)filter.applyRows(rows);
                keptRows = rows.size();
            },
            rowsBase, rowsWithLists);
        std::printf("  the grid's rows (%lld kept):\n", qint64(keptRows));
        report("rows + lists", rowsBase, rowsWithLists, 1.3);
    }

    // Word counts and comparison over a grid of `count` distinct phrases.
    if (runs(u"counts"_s)) {
        const Data data = generate(words, count, 0, 2);
        const Research research(data);
        const QStringList grid = research.merge();
        Times base, counting;
        qsizetype distinct = 0;
        measure(
            rounds, [&] { (void)research.merge(); },
            [&] { distinct = WordCounts::count(grid).size(); }, base, counting);
        std::printf("== word counts over %lld phrases (%lld words) ==\n", qint64(grid.size()),
                    qint64(distinct));
        report("word counts", base, counting, 1.0);

        // The earlier list: a tenth of the phrases gone, a tenth new, a fifth
        // with other weights, the rest as they are.
        const Data extra = generate(words, count / 10, 0, 3);
        QStringList earlier;
        earlier.reserve(grid.size());
        for (qsizetype i = 0; i < grid.size(); ++i) {
            if (i % 10 == 3)
                continue;
            const QString& line = grid.at(i);
            earlier.append(i % 5 == 1 ? u"12345"_s + line.mid(line.indexOf(u'=')) : line);
        }
        for (qsizetype i = 0; i < extra.phrases.size(); ++i)
            earlier.append(extra.weights.at(i) + u"=old "_s + extra.phrases.at(i));
        Times base2, comparing;
        ListComparison comparison;
        measure(
            rounds, [&] { (void)research.merge(); },
            [&] { comparison = compareLists(grid, earlier); }, base2, comparing);
        std::printf("== comparison of %lld phrases with %lld earlier (%lld new, %lld gone, "
                    "%lld changed) ==\n",
                    qint64(grid.size()), qint64(earlier.size()), qint64(comparison.added.size()),
                    qint64(comparison.gone.size()), qint64(comparison.changed.size()));
        report("comparison", base2, comparing, 1.0);
    }

    // Groups over a tenth as many phrases.
    if (runs(u"groups"_s)) {
        const Data data = generate(words, groupCount, 0, 4);
        const Research research(data);
        const QStringList grid = research.merge();
        Times base, grouping;
        qsizetype groups = 0;
        measure(
            rounds, [&] { (void)research.merge(); },
            [&] { groups = PhraseGroups::group(grid, u"english"_s)->groups.size(); }, base,
            grouping);
        std::printf("== groups over %lld phrases (%lld groups) ==\n", qint64(grid.size()),
                    qint64(groups));
        report("groups", base, grouping, 2.0, 2000);
    }
    return failures == 0 ? 0 : 1;
}
