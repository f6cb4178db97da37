/*
 * Stores texts once and hands them back by entry number, as UTF-8 in heap blocks or in adopted
 * byte arrays. room() gives space at the end of the last block, and push() packs each entry's
 * block, offset and length into one 64-bit word. Entries too large for that packing, and texts
 * kept as QString, go through m_special instead. Blocks are held by shared_ptr owners, so copies
 * of an arena share the same bytes. The free functions check and convert text between UTF-16 and
 * UTF-8.
 */
#include "core/results/TextArena.h"

#include <QStringDecoder>

#include <cstdlib>
#include <cstring>
#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace
{
// Blocks grow from small (most lists hold a few lines) to a size that huge
// pages back; a text longer than that gets a block of its own.
constexpr size_t firstBlock = 4096;
constexpr size_t bigBlock = size_t(4) << 20;
constexpr size_t hugePage = size_t(2) << 20;
} // namespace

namespace
{
// A null pointer from a failed allocation throws std::bad_alloc rather than being stored.
std::shared_ptr<const void> owned(char* data)
{
    if (!data)
        throw std::bad_alloc();
    return std::shared_ptr<const void>(data,
                                       [](const void* p) { std::free(const_cast<void*>(p)); });
}
} // namespace

// Each Block's owner is a shared_ptr, so both arenas keep every block alive and read the same
// bytes.
TextArena::TextArena(const TextArena& other)
    : m_blocks(other.m_blocks), m_entries(other.m_entries), m_special(other.m_special),
      m_aside(other.m_aside), m_linesInOrder(other.m_linesInOrder)
{
    if (m_blocks.empty() || m_blocks.back().used == m_blocks.back().size)
        return;
    // The last block, which the other may still append to, copied as far as it
    // is used; this copy's appends go to a block of its own.
    Block& last = m_blocks.back();
    // With size set to used, this copy's next room() call finds no space and starts a new block.
    // std::max keeps the request at one byte or more, because malloc(0) may return null, which
    // owned() would reject.
    char* data = static_cast<char*>(std::malloc(std::max<size_t>(last.used, 1)));
    last.owner = owned(data);
    if (last.used)
        std::memcpy(data, last.data, last.used);
    last.data = data;
    last.size = last.used;
}

// Copies into a temporary so the copy constructor's block handling runs, then move-assigns it.
TextArena& TextArena::operator=(const TextArena& other)
{
    if (this != &other)
        *this = TextArena(other);
    return *this;
}

TextArena TextArena::fromStrings(const QStringList& texts)
{
    TextArena arena;
    arena.reserve(texts.size());
    for (const QString& text : texts)
        arena.append(text);
    return arena;
}

// Sets *at to the block index above offsetBits and the offset below it. When the last block lacks
// space, a new block is made: 4096 bytes at first, then twice the last block's size clamped to
// firstBlock..bigBlock, doubled until the request fits. Any space left in the old block stays
// unused.
char* TextArena::room(size_t bytes, quint64* at)
{
    if (m_blocks.empty() || m_blocks.back().size - m_blocks.back().used < bytes) {
        size_t size = m_blocks.empty() ? firstBlock
                                       : std::clamp(m_blocks.back().size * 2, firstBlock, bigBlock);
        while (size < bytes)
            size *= 2;
        // aligned_alloc wants a multiple of the alignment. For example, after an adopted block of
        // 10000 bytes, a 5,000,000-byte text doubles 20000 up to 5,120,000, which rounds up to
        // 6,291,456.
        if (size >= bigBlock)
            size = (size + hugePage - 1) & ~(hugePage - 1);
        Block block;
        block.size = size;
        if (size >= bigBlock) {
            block.data = static_cast<char*>(std::aligned_alloc(hugePage, size));
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
            // Fewer page faults and TLB misses over a million phrases; only a hint.
            if (block.data)
                madvise(block.data, size, MADV_HUGEPAGE);
#endif
        } else {
            block.data = static_cast<char*>(std::malloc(size));
        }
        block.owner = owned(block.data);
        m_blocks.push_back(std::move(block));
    }
    Block& block = m_blocks.back();
    *at = quint64(m_blocks.size() - 1) << offsetBits | block.used;
    char* out = block.data + block.used;
    block.used += bytes;
    return out;
}

// room() runs even for an empty text, so the entry gets a real position; the memcpy is skipped
// because an empty view's data may be null.
void TextArena::appendUtf8(QByteArrayView bytes)
{
    quint64 at = 0;
    char* out = room(size_t(bytes.size()), &at);
    if (!bytes.isEmpty())
        std::memcpy(out, bytes.data(), size_t(bytes.size()));
    push(at >> offsetBits, at & offsetMask, quint64(bytes.size()));
}

void TextArena::append(QStringView text)
{
    // The exact length first, so that a long text takes its bytes and no more;
    // a surrogate pair's two units make four bytes.
    size_t bytes = 0;
    // For example, "aé€" counts 1 + 2 + 3 = 6 bytes.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        bytes += u < 0x80 ? 1 : (u < 0x800 || QChar::isSurrogate(u)) ? 2 : 3;
    }
    // Past what an entry's length holds (two gigabytes), or not UTF-8 as it is.
    if (!fitsUtf8(text)) {
        pushAside(text);
        return;
    }
    quint64 at = 0;
    char* out = room(bytes, &at);
    // Equal counts mean every unit was below 0x80, so each is narrowed to one byte without an
    // encoder.
    if (bytes == size_t(text.size())) {
        for (const QChar c : text)
            *out++ = char(c.unicode());
    } else {
        QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        encoder.appendToBuffer(out, text);
    }
    push(at >> offsetBits, at & offsetMask, bytes);
}

// Cuts the array into adoptedBlock-sized blocks that all point into the one shared QByteArray. The
// loop runs at least once, so an empty array still gets a number. For example, 40 MiB becomes
// blocks of 16, 16 and 8 MiB. In appendAdopted, from = 20 MiB lands in block piece + 1 at offset 4
// MiB.
int TextArena::adopt(const QByteArray& bytes)
{
    auto held = std::make_shared<const QByteArray>(bytes);
    const int first = int(m_blocks.size());
    // Never written to: adopted blocks are full from the start.
    for (qsizetype from = 0; from == 0 || from < held->size(); from += adoptedBlock) {
        Block block;
        block.data = const_cast<char*>(held->constData()) + from;
        block.size = block.used = size_t(std::min(adoptedBlock, held->size() - from));
        block.piece = held->constData();
        block.pieceSize = size_t(held->size());
        block.owner = held;
        m_blocks.push_back(std::move(block));
    }
    return first;
}

void TextArena::appendAdopted(int piece, qsizetype from, qsizetype length)
{
    // A text may run past its block's end: the adopted bytes are one piece.
    push(quint64(piece) + quint64(from / adoptedBlock), quint64(from % adoptedBlock),
         quint64(length));
}

// Packed as block << 48 | offset << 24 | length. A length of all ones marks a special entry, so a
// length of exactly fieldMask is also stored as special. A special entry keeps its full values,
// with aside set to -1.
void TextArena::push(quint64 block, quint64 offset, quint64 length)
{
    if (block < mostBlocks && offset <= fieldMask && length < fieldMask) {
        m_entries.push_back(block << 2 * fieldBits | offset << fieldBits | length);
        return;
    }
    m_entries.push_back(quint64(m_special.size()) << fieldBits | fieldMask);
    m_special.push_back({block, offset, length, -1});
}

void TextArena::pushAside(QStringView text)
{
    m_entries.push_back(quint64(m_special.size()) << fieldBits | fieldMask);
    m_special.push_back({0, 0, 0, qint64(m_aside.size())});
    m_aside.push_back(text.toString());
}

QByteArrayView TextArena::specialUtf8(size_t special) const
{
    const Special& s = m_special[special];
    if (s.aside >= 0)
        return {};
    return {m_blocks[size_t(s.block)].data + s.offset, qsizetype(s.length)};
}

// UTF-8 entries are copied as bytes without decoding. A text kept aside fails fitsUtf8 again and
// is kept aside here too.
void TextArena::append(const TextArena& other, qsizetype i)
{
    if (other.isUtf8(i))
        appendUtf8(other.utf8(i));
    else
        append(other.string(i));
}

void TextArena::reserve(qsizetype entries)
{
    m_entries.reserve(size_t(entries));
}

// A special entry uses its Special's block. An adopted block yields the whole piece, so a reader
// may look past the block's cut.
QByteArrayView TextArena::heldAround(qsizetype i) const
{
    const quint64 e = m_entries[size_t(i)];
    quint64 block = e >> 2 * fieldBits;
    if ((e & fieldMask) == fieldMask) {
        const Special& s = m_special[size_t(e >> fieldBits)];
        if (s.aside >= 0)
            return {};
        block = s.block;
    }
    const Block& b = m_blocks[size_t(block)];
    if (b.piece)
        return {b.piece, qsizetype(b.pieceSize)};
    return {b.data, qsizetype(b.used)};
}

QString TextArena::string(qsizetype i) const
{
    if (!isUtf8(i))
        return m_aside[size_t(m_special[size_t(m_entries[size_t(i)] >> fieldBits)].aside)];
    QString text;
    utf8Into(utf8(i), text);
    return text;
}

// A `from` past the end gives an empty list; the reserve is clamped at zero.
QStringList TextArena::strings(qsizetype from) const
{
    QStringList texts;
    texts.reserve(std::max<qsizetype>(size() - from, 0));
    for (qsizetype i = from; i < size(); ++i)
        texts.append(string(i));
    return texts;
}

// A high surrogate (D800–DBFF) must be followed by a low one, and the two are skipped together. A
// low surrogate on its own, or a high one at the end, fails: D83D DE00 passes, DE00 alone fails.
bool fitsUtf8(QStringView text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0xD800 || c > 0xDFFF)
            continue;
        if (c > 0xDBFF || i + 1 == n || !QChar::isLowSurrogate(text[i + 1].unicode()))
            return false;
        ++i;
    }
    return true;
}

// The lead byte sets the count of continuation bytes and the range of the first one. E0 needs
// A0–BF, ED 80–9F, F0 90–BF and F4 80–8F; all other continuation bytes need 80–BF. C0, C1, F5 and
// up, and stray continuation bytes fail as leads. For example, E0 80 80 fails because 80 is below
// A0.
bool isWellFormedUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const uchar c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int more = 0;
        uchar low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (i + more >= n)
            return false;
        if (p[i + 1] < low || p[i + 1] > high)
            return false;
        for (int k = 2; k <= more; ++k) {
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                return false;
        }
        i += more + 1;
    }
    return true;
}

// Widens byte by byte while every byte is ASCII. At the first byte of 0x80 or more, the partial
// result is dropped and the whole input is decoded. ConvertInitialBom keeps a leading byte order
// mark in the text rather than skipping it.
void utf8Into(QByteArrayView bytes, QString& out)
{
    const qsizetype n = bytes.size();
    out.resize(n);
    char16_t* to = reinterpret_cast<char16_t*>(out.data());
    const char* from = bytes.data();
    for (qsizetype i = 0; i < n; ++i) {
        const uchar c = uchar(from[i]);
        if (c >= 0x80) {
            QStringDecoder decoder(QStringConverter::Utf8,
                                   QStringConverter::Flag::Stateless |
                                       QStringConverter::Flag::ConvertInitialBom);
            out = decoder.decode(bytes);
            return;
        }
        to[i] = c;
    }
}
