#include "core/results/Progress.h"
#include "core/results/ResultOps.h"
#include "core/results/Weight.h"

#include <vector>

namespace ResultOps
{

namespace
{
// One stable counting pass over 16-bit digits: the rows `from` gives (row i
// when there is none), in the order of their digits, equal digits kept in
// the order they came.
QList<quint32> countingPass(const std::vector<quint16>& digits, const QList<quint32>* from)
{
    const size_t n = digits.size();
    std::vector<quint32> counts(65536 + 1, 0);
    for (const quint16 digit : digits)
        ++counts[size_t(digit) + 1];
    for (size_t b = 1; b < counts.size(); ++b)
        counts[b] += counts[b - 1];
    QList<quint32> to(qsizetype(n), 0);
    quint32* out = to.data();
    if (from) {
        for (const quint32 row : *from)
            out[counts[digits[row]]++] = row;
    } else {
        for (size_t row = 0; row < n; ++row)
            out[counts[digits[row]]++] = quint32(row);
    }
    return to;
}

bool allSame(const std::vector<quint16>& digits)
{
    for (const quint16 digit : digits) {
        if (digit != digits.front())
            return false;
    }
    return true;
}
} // namespace

std::optional<GridRows> sortByWeight(const GridRows& rows, ProgressSink* progress)
{
    const size_t n = size_t(rows.size());
    if (progress)
        progress->setProgressMaximum(int(n) - 1);
    ProgressRule rule(progress);

    // Each row's key, descending weights as ascending unsigned numbers, kept
    // as its two 16-bit halves: the low half goes once the first pass is done.
    std::vector<quint16> low(n), high(n);
    for (size_t i = 0; i < n; ++i) {
        rule.step(int(i));
        const auto weight = rows.weightNumber(qsizetype(i));
        if (!weight)
            return std::nullopt;
        const quint32 key = ~(quint32(*weight) ^ 0x80000000u);
        low[i] = quint16(key);
        high[i] = quint16(key >> 16);
    }

    // Two stable counting passes keep equal weights in their order; only row
    // numbers move, the text stays where it is. A pass whose digit is the same
    // everywhere (weights below 65536) is skipped.
    QList<quint32> order;
    const bool byLow = !allSame(low);
    if (byLow)
        order = countingPass(low, nullptr);
    low = {};
    if (!allSame(high))
        order = countingPass(high, byLow ? &order : nullptr);
    high = {};
    if (order.isEmpty() && n > 0) {
        order.resize(qsizetype(n));
        for (size_t i = 0; i < n; ++i)
            order[qsizetype(i)] = quint32(i);
    }
    return rows.picked(std::move(order));
}

} // namespace ResultOps
