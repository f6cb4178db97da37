#include "core/results/Progress.h"
#include "core/results/ResultOps.h"
#include "core/results/Weight.h"

#include <vector>

namespace ResultOps
{

namespace
{
// Where each 16-bit digit's rows start once they are in the order of their digits.
std::vector<quint32> digitStarts(const quint16* digits, size_t n)
{
    std::vector<quint32> starts(65536 + 1, 0);
    for (size_t i = 0; i < n; ++i)
        ++starts[size_t(digits[i]) + 1];
    for (size_t b = 1; b < starts.size(); ++b)
        starts[b] += starts[b - 1];
    return starts;
}
} // namespace

std::optional<GridRows> sortByWeight(const GridRows& rows, ProgressSink* progress)
{
    const size_t n = size_t(rows.size());
    if (progress)
        progress->setProgressMaximum(int(n) - 1);
    ProgressRule rule(progress);

    // Each row's key: descending weights as ascending unsigned numbers.
    QList<quint32> keys(qsizetype(n), 0);
    quint32 lowDiffers = 0, highDiffers = 0;
    for (size_t i = 0; i < n; ++i) {
        rule.step(int(i));
        const auto weight = rows.weightNumber(qsizetype(i));
        if (!weight)
            return std::nullopt;
        const quint32 key = ~(quint32(*weight) ^ 0x80000000u);
        keys[qsizetype(i)] = key;
        lowDiffers |= (key ^ keys[0]) & 0xFFFF;
        highDiffers |= (key ^ keys[0]) >> 16;
    }

    // Two stable counting passes over 16-bit digits keep equal weights in
    // their order; only row numbers move, the text stays where it is. A pass
    // whose digit is the same everywhere (weights below 65536) is skipped.
    // The high digits are taken in the first pass's order, so the keys' own
    // list can take the second pass's rows: three lists of rows never live at once.
    QList<quint32> order(qsizetype(n), 0);
    if (lowDiffers) {
        std::vector<quint16> low(n);
        for (size_t i = 0; i < n; ++i)
            low[i] = quint16(keys[qsizetype(i)]);
        std::vector<quint32> starts = digitStarts(low.data(), n);
        for (size_t i = 0; i < n; ++i)
            order[qsizetype(starts[low[i]]++)] = quint32(i);
    } else {
        for (size_t i = 0; i < n; ++i)
            order[qsizetype(i)] = quint32(i);
    }
    if (highDiffers) {
        std::vector<quint16> high(n);
        for (size_t i = 0; i < n; ++i)
            high[i] = quint16(keys[qsizetype(order[qsizetype(i)])] >> 16);
        std::vector<quint32> starts = digitStarts(high.data(), n);
        quint32* out = keys.data();
        for (size_t i = 0; i < n; ++i)
            out[starts[high[i]]++] = order[qsizetype(i)];
        order.swap(keys);
    }
    keys = {};
    return rows.picked(std::move(order));
}

} // namespace ResultOps
