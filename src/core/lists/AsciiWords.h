#pragma once

#include <QStringView>
#include <QtEndian>
#include <QtGlobal>

#include <array>
#include <cstring>
#include <vector>

// Folded words of at most 64 bytes made only of ASCII letters, digits, "_"
// and "@", found straight from a phrase's bytes in any a-z case: nothing is
// folded or widened first. A word's hash is one multiply over its first eight
// bytes and its length; a sieve of those hashes tells most bytes that are no
// word without a branch, and a small array of tags most of the rest.
class AsciiWords
{
public:
    AsciiWords();

    // Words with any other character, or longer, are left out: no run of
    // ASCII bytes that find() is asked about is ever such a word.
    void add(QStringView folded, int id);

    // The hash of the bytes p[0 .. length), 0 <= length <= 64, of those
    // characters; reads eight bytes from p, whatever the length (those past
    // it are never used).
    static quint64 hash(const char* p, int length)
    {
        const quint64 first = (load8(p) | foldBits) & firstBytes[size_t(length)];
        return (first ^ quint64(length)) * 0x9E3779B97F4A7C15ull;
    }
    // False when no word has that hash, as for most bytes that are no word.
    bool mayBe(quint64 hash) const
    {
        const quint64 at = hash >> (64 - sieveBits);
        return ((m_sieve[size_t(at >> 6)] >> (at & 63)) & 1u) != 0;
    }
    // The id of the word that the bytes are, or -1.
    int find(const char* p, int length, quint64 hash) const
    {
        const size_t mask = m_tags.size() - 1;
        const quint16 tag = tagOf(hash);
        for (size_t i = size_t(hash >> m_shift);; i = (i + 1) & mask) {
            const quint16 t = m_tags[i];
            if (t == 0)
                return -1;
            if (t == tag && m_slots[i].length == length && equals(m_slots[i], p))
                return m_slots[i].id;
        }
    }
    int find(const char* p, int length) const { return find(p, length, hash(p, length)); }

    static constexpr int longest = 64;
    // What hash() and find() read from p at the least, whatever the length.
    static constexpr int bytesRead = 8;

private:
    struct Slot {
        quint64 first; // the first eight bytes as hash() reads them
        int length;
        int id;
        quint32 rest; // where the bytes past the first eight stand in m_rest
    };

    static quint64 load8(const char* p)
    {
        quint64 v;
        std::memcpy(&v, p, sizeof v);
        return qFromLittleEndian(v);
    }
    // Setting 0x20 folds A-Z into a-z and leaves a-z and digits as they are;
    // "_" and "@" become bytes no other of these characters becomes. So equal
    // bytes after it mean equal words after folding.
    static constexpr quint64 foldBits = 0x2020202020202020ull;
    // For each length, the bytes of the first eight that are the word's.
    static constexpr std::array<quint64, longest + 1> firstBytes = [] {
        std::array<quint64, longest + 1> masks{};
        for (int n = 0; n <= longest; ++n)
            masks[size_t(n)] = n >= 8 ? ~quint64(0) : (quint64(1) << (8 * n)) - 1;
        return masks;
    }();

    quint16 tagOf(quint64 hash) const
    {
        // The bits just below those that pick the slot; never 0, which marks
        // an empty slot.
        return quint16(quint16(hash >> (m_shift - 16)) | 1u);
    }
    bool equals(const Slot& slot, const char* p) const
    {
        if (((load8(p) | foldBits) & firstBytes[size_t(slot.length)]) != slot.first)
            return false;
        const char* rest = m_rest.data() + slot.rest;
        for (int i = 8; i < slot.length; ++i) {
            if (char(p[i] | 0x20) != rest[i - 8])
                return false;
        }
        return true;
    }
    void insert(const Slot& slot, quint64 hash);
    void grow();

    // A tag for each slot, 0 where it is empty: a slot is read only where its
    // tag matches.
    std::vector<quint16> m_tags;
    std::vector<Slot> m_slots;
    std::vector<quint64> m_hashes;
    std::vector<char> m_rest;
    int m_shift;
    int m_count = 0;
    // A bit for each value of the hashes' top sieveBits bits.
    static constexpr int sieveBits = 16;
    std::vector<quint64> m_sieve = std::vector<quint64>((size_t(1) << sieveBits) / 64, 0);
};
