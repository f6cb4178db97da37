#include "core/results/Progress.h"
#include "core/results/ResultOps.h"
#include "core/results/Weight.h"

#include <vector>

namespace ResultOps
{

std::optional<GridRows> sortByWeight(const GridRows& rows, ProgressSink* progress)
{
    const size_t n = size_t(rows.size());
    if (progress)
        progress->setProgressMaximum(int(n) - 1);
    ProgressRule rule(progress);

    // Each row's key: descending weights as ascending unsigned numbers.
    std::vector<quint32> keys(n);
    for (size_t i = 0; i < n; ++i) {
        rule.step(int(i));
        const auto weight = rows.weightNumber(qsizetype(i));
        if (!weight)
            return std::nullopt;
        keys[i] = ~(quint32(*weight) ^ 0x80000000u);
    }

    // Two stable counting passes of 16 bits over row numbers keep equal
    // weights in their order; only row numbers move, the text stays where it
    // is. A pass whose digit is the same everywhere (weights below 65536) is skipped.
    QList<quint32> order(qsizetype(n), 0);
    for (size_t i = 0; i < n; ++i)
        order[qsizetype(i)] = quint32(i);
    QList<quint32> scratch(qsizetype(n), 0);
    std::vector<size_t> counts(65536 + 1);
    for (int shift : {0, 16}) {
        std::fill(counts.begin(), counts.end(), 0);
        for (const quint32 key : keys)
            ++counts[((key >> shift) & 0xFFFF) + 1];
        if (n > 0 && counts[((keys[0] >> shift) & 0xFFFF) + 1] == n)
            continue;
        for (size_t b = 1; b < counts.size(); ++b)
            counts[b] += counts[b - 1];
        for (const quint32 row : std::as_const(order))
            scratch[qsizetype(counts[(keys[row] >> shift) & 0xFFFF]++)] = row;
        order.swap(scratch);
    }
    scratch = {};
    keys = {};
    return rows.picked(order);
}

} // namespace ResultOps
