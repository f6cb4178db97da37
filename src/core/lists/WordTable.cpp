/*
 * Words are stored back to back in one character buffer and numbered by their place in a list of
 * spans. A power-of-two slot array, probed linearly from the hash's low bits, finds them again.
 * add() looks a word up first; only a miss grows the slots, appends the characters and claims the
 * first empty slot on the probe path. grow() places each slot again by its stored hash, so no word
 * is hashed twice.
 */
#include "core/lists/WordTable.h"

#include <cstring>

// The slot count must stay a power of two, with m_mask one less, for "& m_mask" to wrap probes; 64
// empty slots to start.
WordTable::WordTable() : m_slots(64, Slot{0, -1}), m_mask(63) {}

quint32 WordTable::hash(QStringView word)
{
    // FNV-1a, then mixed so the low bits, which pick the slot, depend on every character.
    quint32 h = 2166136261u;
    for (const QChar c : word) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    return h;
}

int WordTable::find(QStringView word, quint32 h) const
{
    // The loop ends only at a match or an empty slot; one always exists because add() keeps the
    // table at most half full.
    for (size_t slot = h & m_mask;; slot = (slot + 1) & m_mask) {
        const Slot& s = m_slots[slot];
        if (s.id < 0)
            return -1;
        // Equal hashes alone prove nothing; length and characters decide, and an empty word
        // matches on length without memcmp.
        if (s.hash == h) {
            const Span span = m_spans[size_t(s.id)];
            if (span.length == word.size() &&
                (span.length == 0 || std::memcmp(m_chars.data() + span.from, word.utf16(),
                                                 size_t(span.length) * sizeof(char16_t)) == 0))
                return s.id;
        }
    }
}

int WordTable::add(QStringView word)
{
    const quint32 h = hash(word);
    if (const int id = find(word, h); id >= 0)
        return id;
    // At most half full, so a miss ends soon.
    if ((m_spans.size() + 1) * 2 > m_slots.size())
        grow();
    const int id = int(m_spans.size());
    m_spans.push_back({m_chars.size(), word.size()});
    m_chars.insert(m_chars.end(), word.utf16(), word.utf16() + word.size());
    size_t slot = h & m_mask;
    while (m_slots[slot].id >= 0)
        slot = (slot + 1) & m_mask;
    m_slots[slot] = {h, id};
    return id;
}

void WordTable::grow()
{
    // Each slot keeps its full hash, so the wider mask places it again without reading its word.
    std::vector<Slot> bigger(m_slots.size() * 2, Slot{0, -1});
    const size_t mask = bigger.size() - 1;
    for (const Slot& s : m_slots) {
        if (s.id < 0)
            continue;
        size_t slot = s.hash & mask;
        while (bigger[slot].id >= 0)
            slot = (slot + 1) & mask;
        bigger[slot] = s;
    }
    m_slots.swap(bigger);
    m_mask = mask;
}
