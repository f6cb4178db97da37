#include "core/results/GridLine.h"
#include "core/results/Progress.h"
#include "core/results/ResultOps.h"
#include "core/results/Weight.h"

#include <vector>

namespace ResultOps
{

std::optional<QStringList> sortByWeight(const QStringList& lines, ProgressSink* progress)
{
    const size_t n = size_t(lines.size());
    if (progress)
        progress->setProgressMaximum(int(n) - 1);
    ProgressRule rule(progress);

    // Descending order as ascending unsigned keys.
    std::vector<quint32> keys(n);
    for (size_t i = 0; i < n; ++i) {
        rule.step(int(i));
        const auto weight = parseWeight(GridLine::weight(lines.at(qsizetype(i))));
        if (!weight)
            return std::nullopt;
        keys[i] = ~(quint32(*weight) ^ 0x80000000u);
    }

    // Two stable counting passes of 16 bits keep equal weights in their order.
    std::vector<quint32> order(n), scratch(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = quint32(i);
    std::vector<quint32> counts(65536 + 1);
    for (int shift : {0, 16}) {
        std::fill(counts.begin(), counts.end(), 0);
        for (quint32 idx : order)
            ++counts[((keys[idx] >> shift) & 0xFFFF) + 1];
        for (size_t b = 1; b < counts.size(); ++b)
            counts[b] += counts[b - 1];
        for (quint32 idx : order)
            scratch[counts[(keys[idx] >> shift) & 0xFFFF]++] = idx;
        order.swap(scratch);
    }

    QStringList sorted;
    sorted.reserve(qsizetype(n));
    for (quint32 idx : order)
        sorted.append(lines.at(idx));
    return sorted;
}

} // namespace ResultOps
