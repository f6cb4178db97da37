#include "core/lists/ListComparison.h"

#include "core/results/GridLine.h"
#include "core/results/PhraseKey.h"
#include "core/results/Progress.h"
#include "core/results/Weight.h"

#include <vector>

namespace
{

// What an earlier line is to the comparison.
enum EarlierState : char { Repeat, Unmatched, Matched };

// One table over both lists: earlier lines by their index, current lines the
// earlier list lacks by -2 - index, so a repeat in either list is found too.
struct Slot {
    quint32 check; // the hash's upper half: most mismatches end here
    qint32 ref;    // -1: empty
};

std::optional<qint64> difference(QStringView newer, QStringView older, bool* changed)
{
    const auto a = parseWeight(newer);
    const auto b = parseWeight(older);
    if (a && b) {
        *changed = *a != *b;
        return qint64(*a) - qint64(*b);
    }
    *changed = newer != older;
    return std::nullopt;
}

} // namespace

ListComparison compareLists(const QStringList& current, const QStringList& earlier,
                            ProgressSink* progress)
{
    ListComparison result{current, earlier, {}, {}, {}};
    ProgressRule rule(progress);

    size_t capacity = 16;
    while (capacity < size_t(current.size() + earlier.size()) * 2)
        capacity *= 2;
    const size_t mask = capacity - 1;
    std::vector<Slot> table(capacity, Slot{0, -1});
    const auto lineOf = [&](qint32 ref) -> const QString& {
        return ref >= 0 ? earlier.at(ref) : current.at(-2 - ref);
    };
    // The slot holding the phrase, or the empty one where it would go.
    const auto slotFor = [&](QStringView phrase, quint64 hash) -> Slot& {
        const quint32 check = quint32(hash >> 32);
        for (size_t slot = size_t(hash) & mask;; slot = (slot + 1) & mask) {
            Slot& s = table[slot];
            if (s.ref == -1 ||
                (s.check == check && PhraseKey::equal(GridLine::phrase(lineOf(s.ref)), phrase)))
                return s;
        }
    };

    // A table of millions of slots is read at random: each phrase's slot is
    // asked for a few phrases ahead, so it is in the cache when its turn comes.
    constexpr qint32 ahead = 8;
    std::vector<quint64> hashes(ahead);
    const auto hashAhead = [&](const QStringList& lines, qint32 i) {
        if (i == 0) {
            for (qint32 k = 0; k < ahead && k < qint32(lines.size()); ++k)
                hashes[size_t(k)] = PhraseKey::hash(GridLine::phrase(lines.at(k)));
        }
        const quint64 hash = hashes[size_t(i % ahead)];
        if (i + ahead < qint32(lines.size())) {
            const quint64 later = PhraseKey::hash(GridLine::phrase(lines.at(i + ahead)));
            hashes[size_t(i % ahead)] = later;
            __builtin_prefetch(&table[size_t(later) & mask]);
        }
        return hash;
    };

    std::vector<char> state(size_t(earlier.size()), Repeat);
    for (qint32 i = 0; i < qint32(earlier.size()); ++i) {
        rule.step(i);
        const QStringView phrase = GridLine::phrase(earlier.at(i));
        const quint64 hash = hashAhead(earlier, i);
        Slot& slot = slotFor(phrase, hash);
        if (slot.ref != -1)
            continue;
        slot = {quint32(hash >> 32), i};
        state[size_t(i)] = Unmatched;
    }

    for (qint32 i = 0; i < qint32(current.size()); ++i) {
        rule.step(i);
        const QString& line = current.at(i);
        const QStringView phrase = GridLine::phrase(line);
        const quint64 hash = hashAhead(current, i);
        Slot& slot = slotFor(phrase, hash);
        if (slot.ref == -1) {
            slot = {quint32(hash >> 32), -2 - i};
            result.added.append(i);
            continue;
        }
        // A repeat of a current phrase, new or matched before.
        if (slot.ref < 0 || state[size_t(slot.ref)] == Matched)
            continue;
        state[size_t(slot.ref)] = Matched;
        bool changed = false;
        const auto diff =
            difference(GridLine::weight(line), GridLine::weight(earlier.at(slot.ref)), &changed);
        if (changed)
            result.changed.append({i, slot.ref, diff});
    }

    for (qint32 i = 0; i < qint32(earlier.size()); ++i) {
        if (state[size_t(i)] == Unmatched)
            result.gone.append(i);
    }
    return result;
}
