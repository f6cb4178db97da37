/*
 * Removes the rows whose weight reads as a number below the threshold. A row whose weight gives no
 * number stays. A first pass marks the rows to drop, and a second gathers the kept indices, so the
 * result shares the same entry text.
 */
#include "core/results/Progress.h"
#include "core/results/ResultOps.h"
#include "core/results/Weight.h"

#include <vector>

namespace ResultOps
{

std::optional<GridRows> filterByWeight(const GridRows& rows, qint32 threshold,
                                       ProgressSink* progress)
{
    // Walks from the last data row up to the title row, as deleting rows would.
    ProgressRule rule(progress);
    std::vector<char> keep(size_t(rows.size()), 1);
    qsizetype kept = rows.size();
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        rule.step(int(i + 1));
        const auto weight = rows.weightNumber(i);
        if (weight && *weight < threshold) {
            keep[size_t(i)] = 0;
            --kept;
        }
    }
    rule.step(0);
    // Nothing fell below the threshold, so nullopt says the rows stand as they are.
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

} // namespace ResultOps
