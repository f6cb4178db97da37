#include "core/lists/AsciiWords.h"

#include <algorithm>

namespace
{

bool isRunCharacter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'@';
}

} // namespace

AsciiWords::AsciiWords() : m_tags(64, 0), m_slots(64), m_hashes(64), m_shift(64 - 6)
{
    placeHomes();
}

void AsciiWords::add(QStringView folded, int id)
{
    if (folded.isEmpty() || folded.size() > longest ||
        !std::all_of(folded.begin(), folded.end(),
                     [](QChar c) { return isRunCharacter(c.unicode()); }))
        return;
    const int length = int(folded.size());
    std::vector<char> bytes(size_t(length) + 8, 0);
    for (int i = 0; i < length; ++i)
        bytes[size_t(i)] = char(folded[i].unicode() | 0x20);
    const quint64 h = hash(bytes.data(), length);
    if (find(bytes.data(), length, h) >= 0)
        return;
    // At most a quarter full, so a miss mostly ends at its first tag.
    if ((m_count + 1) * 4 > int(m_tags.size()))
        grow();
    const Slot slot{(load8(bytes.data()) | foldBits) & firstBytes[size_t(length)],
                    lastBytes(bytes.data(), length), length, id, quint32(m_rest.size())};
    if (length > 8)
        m_rest.insert(m_rest.end(), bytes.begin() + 8, bytes.begin() + length);
    insert(slot, h);
    ++m_count;
    // Eight homes or more for each word, so that few words share one.
    if (size_t(m_count) * 8 > m_home.size())
        placeHomes();
    else
        placeHome(slot, h);
}

void AsciiWords::placeHomes()
{
    int bits = 6;
    while ((size_t(1) << bits) < size_t(m_count) * 16)
        ++bits;
    m_homeShift = 64 - bits;
    m_home.assign(size_t(1) << bits, Home{});
    for (size_t i = 0; i < m_tags.size(); ++i) {
        if (m_tags[i] != 0)
            placeHome(m_slots[i], m_hashes[i]);
    }
}

void AsciiWords::placeHome(const Slot& slot, quint64 hash)
{
    Home& home = m_home[size_t(hash >> m_homeShift)];
    if (home.id >= 0 || home.crowded) {
        home = Home{};
        home.crowded = 1;
        return;
    }
    home.first = slot.first;
    home.last = slot.last;
    home.id = slot.id;
    home.length = quint8(slot.length);
    home.longer = slot.length > 16 ? 1 : 0;
}

void AsciiWords::insert(const Slot& slot, quint64 hash)
{
    const size_t mask = m_tags.size() - 1;
    size_t i = size_t(hash >> m_shift);
    while (m_tags[i] != 0)
        i = (i + 1) & mask;
    m_tags[i] = tagOf(hash);
    m_slots[i] = slot;
    m_hashes[i] = hash;
}

void AsciiWords::grow()
{
    std::vector<quint16> oldTags(m_tags.size() * 2, 0);
    std::vector<Slot> oldSlots(m_slots.size() * 2);
    std::vector<quint64> oldHashes(m_hashes.size() * 2);
    oldTags.swap(m_tags);
    oldSlots.swap(m_slots);
    oldHashes.swap(m_hashes);
    --m_shift;
    for (size_t i = 0; i < oldTags.size(); ++i) {
        if (oldTags[i] != 0)
            insert(oldSlots[i], oldHashes[i]);
    }
}
