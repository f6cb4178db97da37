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
// bytes and its length; a table of one slot for each hash's top bits tells
// most bytes without a branch, and a table of tags with open addressing the rest.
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
    // The id of the word that the bytes are, or -1, told by the one slot
    // their hash picks, without a branch; `unsure` is set instead when that
    // slot cannot tell and find() must (a word of more than sixteen bytes,
    // or several words picking that slot).
    int atHome(const char* p, int length, quint64 hash, bool& unsure) const
    {
        const Home& home = m_home[size_t(hash >> m_homeShift)];
        const quint64 first = (load8(p) | foldBits) & firstBytes[size_t(length)];
        const bool same =
            home.first == first && home.last == lastBytes(p, length) && home.length == length;
        unsure = (home.crowded | (same & home.longer)) != 0;
        return same ? home.id : -1;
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
        quint64 last;  // as lastBytes() reads them
        int length;
        int id;
        quint32 rest; // where the bytes past the first eight stand in m_rest
    };

    // Past the first eight bytes, the last eight (those of a word of nine to
    // sixteen bytes are then all compared); 0 for a shorter word.
    static quint64 lastBytes(const char* p, int length)
    {
        const bool longer = length > 8;
        return (load8(longer ? p + length - 8 : p) | foldBits) & (longer ? ~quint64(0) : 0);
    }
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
    // For each value of the hashes' top bits, the word of that hash when
    // there is one, the id -1 when none.
    struct Home {
        quint64 first = 0;
        quint64 last = 0;
        int id = -1;
        quint8 length = 0;
        quint8 crowded = 0; // several words have it
        quint8 longer = 0;  // the word has more than sixteen bytes
    };
    void placeHomes();
    void placeHome(const Slot& slot, quint64 hash);
    std::vector<Home> m_home;
    int m_homeShift = 64;
};
