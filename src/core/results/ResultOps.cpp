/*
 * Offers QStringList forms of the grid-row operations. Each one either builds rows from the lists
 * or turns lines into GridRows, runs the row operation, and turns the result back into lines.
 * Filtering marks the rows to drop in one pass, then gathers the kept row numbers in a second.
 */
#include "core/results/ResultOps.h"

#include "core/results/PhraseList.h"
#include "core/results/Progress.h"
#include "core/results/Weight.h"

#include <vector>

namespace ResultOps
{

// The picks are the indices of the checked phrases in ascending order, so the rows follow
// phrase-list order and each index selects both a weight and a phrase.
GridRows exportCheckedRows(const PhraseList& phrases, const QStringList& weights)
{
    QList<quint32> picks;
    picks.reserve(phrases.count());
    for (int i = 0; i < phrases.count(); ++i) {
        if (phrases.isChecked(i))
            picks.append(quint32(i));
    }
    return GridRows(weights, phrases.phrases(), std::move(picks));
}

QStringList exportChecked(const PhraseList& phrases, const QStringList& weights)
{
    return exportCheckedRows(phrases, weights).lines();
}

QStringList mergeIntoGrid(const PhraseList& phrases, const QStringList& weights,
                          ProgressSink* progress)
{
    return mergeRows(phrases, weights, progress).lines();
}

std::optional<QStringList> sortByWeight(const QStringList& lines, ProgressSink* progress)
{
    const auto sorted = sortRows(GridRows::fromLines(lines), progress);
    if (!sorted)
        return std::nullopt;
    return sorted->lines();
}

std::optional<GridRows> filterRows(const GridRows& rows, qint32 threshold, ProgressSink* progress)
{
    // Walks from the last data row up to the title row, as deleting rows would.
    ProgressRule rule(progress);
    std::vector<char> keep(size_t(rows.size()), 1);
    qsizetype kept = rows.size();
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        rule.step(int(i + 1));
        const auto weight = parseWeight(rows.weightCell(i));
        // A weight that does not parse never drops its row.
        if (weight && *weight < threshold) {
            keep[size_t(i)] = 0;
            --kept;
        }
    }
    // Step 0 marks the title row as reached.
    rule.step(0);
    // For threshold 10 and weights 5, 12 and "x", kept is 2 and the picks are {1, 2}. When nothing
    // drops, nullopt lets the caller keep its own rows.
    if (kept == rows.size())
        return std::nullopt;
    QList<quint32> picks;
    picks.reserve(kept);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (keep[size_t(i)])
            picks.append(quint32(i));
    }
    return rows.picked(picks);
}

QStringList filterByWeight(const QStringList& lines, qint32 threshold, ProgressSink* progress)
{
    const auto kept = filterRows(GridRows::fromLines(lines), threshold, progress);
    // With nothing dropped, the caller's own lines come back unchanged.
    return kept ? kept->lines() : lines;
}

} // namespace ResultOps
