#include "core/results/Progress.h"
#include "core/results/ResultOps.h"
#include "core/results/Weight.h"

#include <thread>
#include <vector>

namespace ResultOps
{

namespace
{
constexpr quint32 keyOf(qint32 weight)
{
    return ~(quint32(weight) ^ 0x80000000u);
}

// Below this many rows a second thread costs more than it saves.
constexpr size_t twoThreadsFrom = 65536;

struct KeysMade {
    bool valid = true;
    quint32 differs = 0;
};

// The keys of rows [from, to), and the bits in which they differ from `first`;
// not valid at a row without a valid weight. The bar shows row i as i * progressScale.
KeysMade makeKeys(const GridRows& rows, size_t from, size_t to, quint32* keys, quint32 first,
                  ProgressSink* progress, size_t progressScale)
{
    ProgressRule rule(progress);
    KeysMade made;
    for (size_t i = from; i < to; ++i) {
        rule.step(int(i * progressScale));
        const auto weight = rows.weightNumber(qsizetype(i));
        if (!weight) {
            made.valid = false;
            break;
        }
        keys[i] = keyOf(*weight);
        made.differs |= keys[i] ^ first;
    }
    return made;
}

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
    if (n == 0)
        return rows.picked(QList<quint32>());

    // Each row's key: descending weights as ascending unsigned numbers. The
    // bits in which any key differs from the first say which passes are needed.
    QList<quint32> keys(qsizetype(n), 0);
    const auto first = rows.weightNumber(0);
    if (!first)
        return std::nullopt;
    const quint32 firstKey = keyOf(*first);
    const size_t half = n >= twoThreadsFrom ? n / 2 : n;
    // Reading the weights is most of the work: a long list's later half is
    // read on a thread of its own meanwhile.
    KeysMade later;
    std::jthread other;
    if (half < n)
        other = std::jthread(
            [&] { later = makeKeys(rows, half, n, keys.data(), firstKey, nullptr, 0); });
    const KeysMade earlier = makeKeys(rows, 0, half, keys.data(), firstKey, progress, n / half);
    if (other.joinable())
        other.join();
    if (!earlier.valid || !later.valid)
        return std::nullopt;
    const quint32 differs = earlier.differs | later.differs;
    const quint32 lowDiffers = differs & 0xFFFF, highDiffers = differs >> 16;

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
