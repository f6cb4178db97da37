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

    // Each row as its key (descending order as ascending unsigned) above its number.
    std::vector<quint64> items(n), scratch(n);
    for (size_t i = 0; i < n; ++i) {
        rule.step(int(i));
        const auto weight = rows.weightNumber(qsizetype(i));
        if (!weight)
            return std::nullopt;
        items[i] = quint64(~(quint32(*weight) ^ 0x80000000u)) << 32 | i;
    }

    // Two stable counting passes of 16 bits keep equal weights in their order;
    // only row numbers move, the text stays where it is. A pass whose digit is
    // the same everywhere (weights below 65536) is skipped.
    std::vector<size_t> counts(65536 + 1);
    for (int shift : {32, 48}) {
        std::fill(counts.begin(), counts.end(), 0);
        for (const quint64 item : items)
            ++counts[((item >> shift) & 0xFFFF) + 1];
        if (n > 0 && counts[((items[0] >> shift) & 0xFFFF) + 1] == n)
            continue;
        for (size_t b = 1; b < counts.size(); ++b)
            counts[b] += counts[b - 1];
        for (const quint64 item : items)
            scratch[counts[(item >> shift) & 0xFFFF]++] = item;
        items.swap(scratch);
    }

    QList<quint32> order(qsizetype(n), 0);
    for (size_t i = 0; i < n; ++i)
        order[qsizetype(i)] = quint32(items[i]);
    return rows.picked(order);
}

} // namespace ResultOps
