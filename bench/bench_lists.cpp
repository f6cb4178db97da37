// The list tools beside the merge of the same phrases, in one run: word lists
// applied at the merge, word counts, groups and the comparison with an earlier
// list. Each is timed over several rounds, alternating with the merge; each
// round's ratio is the tool's processor time (every thread of the process)
// over the merge's in that round, wall time shown beside it, and the figure is
// min / median / max of those ratios. The word lists are judged on a second
// thread while the merge runs, so what they cost the user is the wait: their
// figures are the wall-time ratios, the processor-time ones printed beside. Every round's result is checked (against the other way of getting it,
// or what the input was made to hold); a round whose result is wrong fails.
// The tools get the grid's rows as the window hands them over: the rows of
// the merge, and for the comparison an earlier list read as rows from a raw file.
// Usage: bench_lists [PHRASES=1000000] [ROUNDS=5] [lists|counts|groups]
//                    [--figures FILE]
#include "PhraseMaker.h"
#include "Report.h"
#include "core/lists/ListComparison.h"
#include "core/lists/PhraseGroups.h"
#include "core/lists/WordCounts.h"
#include "core/lists/WordFilter.h"
#include "core/lists/WordSplitter.h"
#include "core/results/GridLine.h"
#include "core/results/GridRows.h"
#include "core/results/PhraseList.h"
#include "core/results/RawFile.h"
#include "core/results/ResultOps.h"
#include "core/results/Weight.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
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
    explicit Research(const Data& d)
        : data(d), weights(std::make_shared<TextArena>(TextArena::fromStrings(d.weights)))
    {
        phrases.setPhrases(data.phrases);
        phrases.checkAll();
    }
    // The baseline: the merge alone, without the list's setting up.
    QStringList merge() const { return ResultOps::mergeIntoGrid(phrases, weights).lines(); }
    // The window's merge: rows that refer to the lists' text.
    GridRows mergeRows() const { return ResultOps::mergeIntoGrid(phrases, weights); }

    const Data& data;
    GridRows::Text weights;
    PhraseList phrases;
};

// The word counts of grid lines worked out another way, once, untimed: a hash
// of strings, each line's words cut from its phrase as a string.
QList<WordCount> countedByHash(const QStringList& lines)
{
    QHash<QString, qsizetype> at;
    QList<WordCount> counts;
    QList<qsizetype> lastLine;
    WordSplitter splitter;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qint64 weight = parseWeight(GridLine::weight(lines.at(i))).value_or(0);
        splitter.split(GridLine::phrase(lines.at(i)));
        for (qsizetype w = 0; w < splitter.count(); ++w) {
            const QString word = splitter.word(w).toString();
            auto found = at.constFind(word);
            if (found == at.constEnd()) {
                found = at.insert(word, counts.size());
                counts.append({splitter.written(w).toString(), 0, 0});
                lastLine.append(-1);
            }
            const qsizetype id = *found;
            if (lastLine[id] == i)
                continue;
            lastLine[id] = i;
            ++counts[id].phrases;
            counts[id].weight += weight;
        }
    }
    std::stable_sort(counts.begin(), counts.end(), [](const WordCount& a, const WordCount& b) {
        return a.weight != b.weight ? a.weight > b.weight : a.phrases > b.phrases;
    });
    return counts;
}

// Wall time, and the processor time of all the process's threads, which a
// machine busy with other work disturbs far less. A round whose result was
// wrong holds nan.
struct Times {
    std::vector<double> wall;
    std::vector<double> cpu;
};

double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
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

// The merge and the tool, alternately, so both see the same machine; the
// tool's result is checked after each of its rounds, untimed.
void measure(int rounds, const std::function<void()>& baseline, const std::function<void()>& tool,
             const std::function<bool()>& check, Times& base, Times& measured)
{
    for (int r = 0; r < rounds; ++r) {
        timed(baseline, base);
        timed(tool, measured);
        if (!check()) {
            std::printf("  round %d: the result is WRONG\n", r + 1);
            measured.wall.back() = measured.cpu.back() = std::nan("");
        }
    }
}

void line(const char* what, const Times& t)
{
    const Summary wall = summarize(t.wall), cpu = summarize(t.cpu);
    std::printf("  %-16s wall min %8.1f  median %8.1f  max %8.1f ms | processor min %8.1f  "
                "median %8.1f  max %8.1f ms\n",
                what, wall.min, wall.median, wall.max, cpu.min, cpu.median, cpu.max);
}

enum class Judged { OnProcessor, OnWall };

void report(Report& figures, const char* what, const std::string& figure, const Times& base,
            const Times& tool, std::optional<Limit> limit, Judged judged = Judged::OnProcessor)
{
    line("merge", base);
    line(what, tool);
    const bool onWall = judged == Judged::OnWall;
    figures.row(std::string("  ") + what + " / merge, processor, per round",
                Report::ratios(tool.cpu, base.cpu), "x", onWall ? std::string() : figure,
                onWall ? std::nullopt : limit);
    figures.row(std::string("  ") + what + " / merge, wall, per round",
                Report::ratios(tool.wall, base.wall), "x", onWall ? figure : std::string(),
                onWall ? limit : std::nullopt);
}

} // namespace

int main(int argc, char** argv)
{
    // Started as the program starts.
    QCoreApplication app(argc, argv);
    std::vector<std::string> positional;
    DriverOptions options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--figures") == 0 && i + 1 < argc)
            options.figuresFile = argv[++i];
        else
            positional.emplace_back(argv[i]);
    }
    const auto arg = [&positional](size_t i) {
        return i < positional.size() ? positional[i] : std::string();
    };
    const int count = arg(0).empty() ? 1000000 : std::atoi(arg(0).c_str());
    const int rounds = std::max(3, arg(1).empty() ? 5 : std::atoi(arg(1).c_str()));
    const int groupCount = std::max(1, count / 10);
    // One part only, when named: lists, counts (with the comparison) or groups.
    const QString only = QString::fromStdString(arg(2));
    Report figures(options);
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
        // What every way must keep: the plain merge, then the lists applied to its lines.
        const QStringList merged = research.merge();
        const QStringList expected = filter.apply(merged).lines;
        Times base, withLists, empty, tmp;
        QStringList kept, all;
        measure(
            rounds, [&] { (void)research.merge(); },
            [&] { kept = mergeWithLists(research.phrases, research.weights, filter).lines; },
            [&] { return kept == expected; }, base, withLists);
        measure(
            rounds, [&] { (void)research.merge(); },
            [&] { all = mergeWithLists(research.phrases, research.weights, none).lines; },
            [&] { return all == merged; }, tmp, empty);
        std::printf("== merge of %d phrases with 1,000 entries in \"Leave out phrases with\" "
                    "(%lld of %lld lines kept) ==\n",
                    count, qint64(expected.size()), qint64(merged.size()));
        report(figures, "merge + lists", "lists_leave_out_lines_vs_merge", base, withLists,
               Limit{1.15}, Judged::OnWall);
        std::printf("  with both lists empty:\n");
        report(figures, "merge, no lists", "lists_empty_vs_merge", tmp, empty, Limit{1.05});

        // The same on the rows the window's grid holds, as ResultLists merges:
        // the grid shows rows, so their lines are made only to check them.
        Times rowsBase, rowsWithLists;
        GridRows rows;
        QStringList keptRows;
        measure(
            rounds, [&] { (void)research.mergeRows(); },
            [&] {
                WordFilterResult effect;
                rows = mergeRowsWithLists(research.phrases, research.weights, filter, &effect);
            },
            [&] {
                keptRows = rows.lines();
                return keptRows == expected;
            },
            rowsBase, rowsWithLists);
        std::printf("  the grid's rows (%lld kept):\n", qint64(keptRows.size()));
        report(figures, "rows + lists", "lists_leave_out_rows_vs_merge", rowsBase, rowsWithLists,
               Limit{1.15}, Judged::OnWall);
    }

    // Word counts and comparison over a grid of `count` distinct phrases.
    if (runs(u"counts"_s)) {
        const Data data = generate(words, count, 0, 2);
        const Research research(data);
        const GridRows gridRows = research.mergeRows();
        const QStringList grid = gridRows.lines();
        Times base, counting;
        QList<WordCount> counts;
        // Every round gives what the lines counted another way give.
        const QList<WordCount> expectedCounts = countedByHash(grid);
        const auto countsHold = [&] {
            const auto same = [](const WordCount& a, const WordCount& b) {
                return a.word == b.word && a.phrases == b.phrases && a.weight == b.weight;
            };
            return std::equal(counts.begin(), counts.end(), expectedCounts.begin(),
                              expectedCounts.end(), same);
        };
        measure(
            rounds, [&] { (void)research.merge(); }, [&] { counts = WordCounts::count(gridRows); },
            countsHold, base, counting);
        std::printf("== word counts over %lld phrases (%lld words) ==\n", qint64(grid.size()),
                    qint64(counts.size()));
        report(figures, "word counts", "lists_word_counts_vs_merge", base, counting, Limit{1.0});

        // The earlier list: a tenth of the phrases gone, a tenth new, a fifth
        // with other weights, the rest as they are.
        const Data extra = generate(words, count / 10, 0, 3);
        QStringList earlier;
        earlier.reserve(grid.size());
        QList<int> added, gone;
        qsizetype changed = 0;
        for (qsizetype i = 0; i < grid.size(); ++i) {
            const QString& line = grid.at(i);
            if (i % 10 == 3) {
                added.append(int(i));
                continue;
            }
            const bool other = i % 5 == 1 && line.left(line.indexOf(u'=')).toLongLong() != 12345;
            changed += other ? 1 : 0;
            earlier.append(i % 5 == 1 ? u"12345"_s + line.mid(line.indexOf(u'=')) : line);
        }
        for (qsizetype i = 0; i < extra.phrases.size(); ++i) {
            gone.append(int(earlier.size()));
            earlier.append(extra.weights.at(i) + u"=old "_s + extra.phrases.at(i));
        }
        // Read as Compare With reads a raw file.
        const GridRows earlierRows = RawFile::splitRows(RawFile::join(earlier));
        Times base2, comparing;
        ListComparison comparison;
        measure(
            rounds, [&] { (void)research.merge(); },
            [&] { comparison = compareLists(gridRows, earlierRows); },
            [&] {
                return comparison.added == added && comparison.gone == gone &&
                       comparison.changed.size() == changed;
            },
            base2, comparing);
        std::printf("== comparison of %lld phrases with %lld earlier (%lld new, %lld gone, "
                    "%lld changed) ==\n",
                    qint64(grid.size()), qint64(earlier.size()), qint64(comparison.added.size()),
                    qint64(comparison.gone.size()), qint64(comparison.changed.size()));
        report(figures, "comparison", "lists_comparison_vs_merge", base2, comparing, Limit{1.0});
    }

    // Groups over a tenth as many phrases.
    if (runs(u"groups"_s)) {
        const Data data = generate(words, groupCount, 0, 4);
        const Research research(data);
        const GridRows gridRows = research.mergeRows();
        const QStringList grid = gridRows.lines();
        Times base, grouping;
        std::optional<PhraseGrouping> grouped;
        // What the grid's lines, each row its own string, group into.
        const std::optional<PhraseGrouping> fromLines = PhraseGroups::group(grid, u"english"_s);
        // Every line in exactly one group, and every round as the lines.
        const auto groupsHold = [&] {
            if (!grouped || !fromLines || grouped->members.size() != grid.size())
                return false;
            std::vector<bool> seen(size_t(grid.size()));
            for (int member : grouped->members) {
                if (member < 0 || member >= grid.size() || seen[size_t(member)])
                    return false;
                seen[size_t(member)] = true;
            }
            const auto same = [](const PhraseGroup& a, const PhraseGroup& b) {
                return a.named == b.named && a.weight == b.weight && a.first == b.first &&
                       a.count == b.count;
            };
            return grouped->members == fromLines->members &&
                   std::equal(grouped->groups.begin(), grouped->groups.end(),
                              fromLines->groups.begin(), fromLines->groups.end(), same);
        };
        measure(
            rounds, [&] { (void)research.merge(); },
            [&] { grouped = PhraseGroups::group(gridRows, u"english"_s); }, groupsHold, base,
            grouping);
        const std::string label = "lists_groups_" + sizeLabel(groupCount);
        std::printf("== groups over %lld phrases (%lld groups) ==\n", qint64(grid.size()),
                    qint64(grouped ? grouped->groups.size() : 0));
        report(figures, "groups", label + "_vs_merge", base, grouping, Limit{1.6});
        figures.row("  groups, wall", grouping.wall, "ms", label + "_ms", Limit{2000});
    }
    return figures.failed() ? 1 : 0;
}
