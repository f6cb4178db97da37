/*
 * Tallies, for each distinct word the splitter gives, how many phrases hold it and their summed
 * weight, then sorts the tallies into WordCount rows. Words get ids from a WordTable, and the
 * tallies sit in a vector indexed by those ids.
 */
#include "core/lists/WordCounts.h"

#include "core/lists/RowWords.h"
#include "core/lists/WordSplitter.h"
#include "core/lists/WordTable.h"
#include "core/results/GridRows.h"
#include "core/results/Progress.h"

#include <algorithm>
#include <vector>

namespace WordCounts
{

QList<WordCount> count(const QStringList& lines, ProgressSink* progress)
{
    return count(GridRows::fromLines(lines), progress);
}

QList<WordCount> count(const GridRows& rows, ProgressSink* progress)
{
    struct Tally {
        int phrases = 0;
        qint64 weight = 0;
        int lastLine = -1; // so a word twice in a phrase counts once
        QString written;
    };
    WordSplitter splitter;
    RowWords phrase(splitter);
    WordTable words;
    std::vector<Tally> tallies;
    ProgressRule rule(progress);

    for (int i = 0; i < int(rows.size()); ++i) {
        rule.step(i);
        // A weight that is no number adds 0, but its phrase still counts.
        const qint64 weight = rows.weightNumber(i).value_or(0);
        phrase.split(rows, i);
        for (qsizetype w = 0; w < splitter.count(); ++w) {
            const int id = words.add(splitter.word(w));
            // A new word's id equals the number of tallies so far: it gets its tally here, keeping
            // the form its first phrase writes.
            if (size_t(id) == tallies.size())
                tallies.push_back({0, 0, -1, splitter.written(w).toString()});
            Tally& tally = tallies[size_t(id)];
            // Thus "red red shoes" with weight 5 adds 1 phrase and 5 to "red", not 2 and 10.
            if (tally.lastLine == i)
                continue;
            tally.lastLine = i;
            ++tally.phrases;
            tally.weight += weight;
        }
    }

    std::vector<int> order(tallies.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // Being stable, the sort keeps id order, the order of first appearance, among words equal in
    // weight and in phrases.
    std::stable_sort(order.begin(), order.end(), [&tallies](int a, int b) {
        const Tally& x = tallies[size_t(a)];
        const Tally& y = tallies[size_t(b)];
        if (x.weight != y.weight)
            return x.weight > y.weight;
        return x.phrases > y.phrases;
    });
    QList<WordCount> counts;
    counts.reserve(qsizetype(order.size()));
    for (const int id : order) {
        Tally& tally = tallies[size_t(id)];
        // The written form is moved out, as no tally is read again.
        counts.append({std::move(tally.written), tally.phrases, tally.weight});
    }
    return counts;
}

} // namespace WordCounts
