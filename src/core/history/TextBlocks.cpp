#include "core/history/TextBlocks.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{

// Blocks grow from a few pages for a few texts to about 2 MiB (a huge page),
// the most one string kept alone holds on to.
constexpr qsizetype firstBlockUnits = 2048 - 64;
constexpr qsizetype blockUnits = (qsizetype(1) << 20) - 64;

bool ascii(QByteArrayView bytes)
{
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    for (; end - at >= 8; at += 8) {
        quint64 word;
        std::memcpy(&word, at, 8);
        if (word & 0x8080808080808080u)
            return false;
    }
    for (; at < end; ++at) {
        if (quint8(*at) & 0x80)
            return false;
    }
    return true;
}

} // namespace

char16_t* TextBlocks::room(qsizetype units, Place* place)
{
    // Units for the text and its closing 0, never past the block's end, so a
    // block is never moved once texts are placed in it.
    if (m_blocks.empty() || m_blocks.back().capacity() - m_blocks.back().size() < units + 1) {
        const qsizetype next = m_blocks.empty()
                                   ? firstBlockUnits
                                   : std::min(blockUnits, 2 * m_blocks.back().capacity() + 64);
        QString block;
        block.reserve(std::max(next, units + 1));
        m_blocks.push_back(std::move(block));
    }
    QString& block = m_blocks.back();
    place->block = quint32(m_blocks.size() - 1);
    place->at = quint32(block.size());
    return reinterpret_cast<char16_t*>(block.data()) + block.size();
}

bool TextBlocks::add(QByteArrayView utf8, Place* place)
{
    // UTF-8 never takes fewer bytes than UTF-16 units: the bytes' count is room enough.
    if (utf8.size() >= std::numeric_limits<qint32>::max() / 2)
        return false;
    if (ascii(utf8)) {
        char16_t* out = room(utf8.size(), place);
        for (const char c : utf8)
            *out++ = char16_t(c);
        place->size = qint32(utf8.size());
    } else {
        const QString text = QString::fromUtf8(utf8);
        char16_t* out = room(text.size(), place);
        std::memcpy(out, text.constData(), size_t(text.size()) * sizeof(char16_t));
        place->size = qint32(text.size());
    }
    QString& block = m_blocks.back();
    block.resize(block.size() + place->size + 1);
    block.data()[block.size() - 1] = QChar(0);
    return true;
}

QString TextBlocks::string(Place place)
{
    QString::DataPointer& shared = m_blocks[place.block].data_ptr();
    shared.d_ptr()->ref();
    return QString(QString::DataPointer(shared.d_ptr(), shared.data() + place.at, place.size));
}

quint32 TextBlocks::take(TextBlocks& other)
{
    const auto moved = quint32(m_blocks.size());
    for (QString& block : other.m_blocks)
        m_blocks.push_back(std::move(block));
    other.m_blocks.clear();
    return moved;
}
