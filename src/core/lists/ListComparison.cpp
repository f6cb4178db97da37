#include "core/lists/ListComparison.h"

#include "core/results/PhraseKey.h"
#include "core/results/Progress.h"

#include <vector>

namespace
{

// What an earlier row is to the comparison.
enum EarlierState : char { Repeat, Unmatched, Matched };

// One table over both lists: earlier rows by their index, current rows the
// earlier list lacks by -2 - index, so a repeat in either list is found too.
struct Slot {
    quint32 check; // the hash's upper half: most mismatches end here
    qint32 ref;    // -1: empty
};

// A row's phrase cell as the comparison reads it: the row's own UTF-8 bytes,
// or, for the rare row that holds its cell otherwise, the cell as a string.
struct Phrase {
    QByteArrayView utf8;
    QString text;
    bool inPlace;
};

Phrase phraseOf(const GridRows& rows, qsizetype row)
{
    Phrase p;
    p.inPlace = rows.phraseCellUtf8(row, &p.utf8);
    if (!p.inPlace)
        p.text = rows.phraseCell(row);
    return p;
}

// Equal phrases hash alike either way: a cell made as a string is hashed by
// its UTF-8 bytes too (and one UTF-8 cannot hold matches no row that can).
quint64 hashOf(const Phrase& p)
{
    return PhraseKey::hashUtf8(p.inPlace ? p.utf8 : QByteArrayView(p.text.toUtf8()));
}

bool same(const Phrase& a, const Phrase& b)
{
    if (a.inPlace && b.inPlace)
        return PhraseKey::equalUtf8(a.utf8, b.utf8);
    return PhraseKey::equal(a.inPlace ? QString::fromUtf8(a.utf8) : a.text,
                            b.inPlace ? QString::fromUtf8(b.utf8) : b.text);
}

std::optional<qint64> difference(const GridRows& newer, qsizetype n, const GridRows& older,
                                 qsizetype o, bool* changed)
{
    const auto a = newer.weightNumber(n);
    const auto b = older.weightNumber(o);
    if (a && b) {
        *changed = *a != *b;
        return qint64(*a) - qint64(*b);
    }
    *changed = newer.weightCell(n) != older.weightCell(o);
    return std::nullopt;
}

} // namespace

ListComparison compareLists(const QStringList& current, const QStringList& earlier,
                            ProgressSink* progress)
{
    return compareLists(GridRows::fromLines(current), GridRows::fromLines(earlier), progress);
}

ListComparison compareLists(const GridRows& current, const GridRows& earlier,
                            ProgressSink* progress)
{
    ListComparison result{current, earlier, {}, {}, {}};
    ProgressRule rule(progress);

    size_t capacity = 16;
    while (capacity < size_t(current.size() + earlier.size()) * 2)
        capacity *= 2;
    const size_t mask = capacity - 1;
    std::vector<Slot> table(capacity, Slot{0, -1});
    // Whether the row a slot refers to holds the phrase.
    const auto holds = [&](qint32 ref, const Phrase& phrase) {
        const GridRows& rows = ref >= 0 ? earlier : current;
        const qsizetype row = ref >= 0 ? ref : -2 - ref;
        QByteArrayView utf8;
        if (phrase.inPlace && rows.phraseCellUtf8(row, &utf8))
            return PhraseKey::equalUtf8(utf8, phrase.utf8);
        return same(phraseOf(rows, row), phrase);
    };
    // The slot holding the phrase, or the empty one where it would go.
    const auto slotFor = [&](const Phrase& phrase, quint64 hash) -> Slot& {
        const quint32 check = quint32(hash >> 32);
        for (size_t slot = size_t(hash) & mask;; slot = (slot + 1) & mask) {
            Slot& s = table[slot];
            if (s.ref == -1 || (s.check == check && holds(s.ref, phrase)))
                return s;
        }
    };

    // A table of millions of slots is read at random: each phrase's slot is
    // asked for a few phrases ahead, so it is in the cache when its turn comes.
    // The phrase found then is kept for its turn too.
    struct Ahead {
        quint64 hash;
        QByteArrayView utf8;
        bool inPlace;
    };
    constexpr qint32 ahead = 8;
    std::vector<Ahead> waiting(ahead);
    const auto look = [&](const GridRows& rows, qint32 i) {
        Ahead a;
        a.inPlace = rows.phraseCellUtf8(i, &a.utf8);
        a.hash = a.inPlace ? PhraseKey::hashUtf8(a.utf8) : hashOf(phraseOf(rows, i));
        return a;
    };
    // Row i's phrase, and its hash.
    const auto next = [&](const GridRows& rows, qint32 i, Phrase* phrase) {
        if (i == 0) {
            for (qint32 k = 0; k < ahead && k < qint32(rows.size()); ++k)
                waiting[size_t(k)] = look(rows, k);
        }
        const Ahead now = waiting[size_t(i % ahead)];
        if (i + ahead < qint32(rows.size())) {
            const Ahead later = look(rows, i + ahead);
            waiting[size_t(i % ahead)] = later;
            __builtin_prefetch(&table[size_t(later.hash) & mask]);
        }
        phrase->inPlace = now.inPlace;
        phrase->utf8 = now.utf8;
        if (!now.inPlace)
            phrase->text = rows.phraseCell(i);
        return now.hash;
    };

    std::vector<char> state(size_t(earlier.size()), Repeat);
    Phrase phrase;
    for (qint32 i = 0; i < qint32(earlier.size()); ++i) {
        rule.step(i);
        const quint64 hash = next(earlier, i, &phrase);
        Slot& slot = slotFor(phrase, hash);
        if (slot.ref != -1)
            continue;
        slot = {quint32(hash >> 32), i};
        state[size_t(i)] = Unmatched;
    }

    for (qint32 i = 0; i < qint32(current.size()); ++i) {
        rule.step(i);
        const quint64 hash = next(current, i, &phrase);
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
        const auto diff = difference(current, i, earlier, slot.ref, &changed);
        if (changed)
            result.changed.append({i, slot.ref, diff});
    }

    for (qint32 i = 0; i < qint32(earlier.size()); ++i) {
        if (state[size_t(i)] == Unmatched)
            result.gone.append(i);
    }
    return result;
}
