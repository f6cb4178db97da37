#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <vector>

// A list of texts held once, as UTF-8, in a few big blocks: a million phrases
// take their bytes and eight more each, not a string object and a heap block
// apiece. Entries never change once appended, so grids, sorted copies and
// filters share one arena and refer to its entries by number.
//
// A text that UTF-8 cannot hold as it is (a lone half of a surrogate pair)
// is kept aside as it came, so that nothing read is ever changed.
class TextArena
{
public:
    TextArena() = default;
    TextArena(const TextArena& other);
    TextArena& operator=(const TextArena& other);
    TextArena(TextArena&&) noexcept = default;
    TextArena& operator=(TextArena&&) noexcept = default;
    ~TextArena() = default;

    static TextArena fromStrings(const QStringList& texts);

    qsizetype size() const { return qsizetype(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }

    // False only for a text kept aside; its utf8() is empty then.
    bool isUtf8(qsizetype i) const
    {
        const quint64 e = m_entries[size_t(i)];
        return (e & fieldMask) != fieldMask || m_special[size_t(e >> fieldBits)].aside < 0;
    }
    QByteArrayView utf8(qsizetype i) const
    {
        const quint64 e = m_entries[size_t(i)];
        const quint64 length = e & fieldMask;
        if (length != fieldMask)
            return {m_blocks[size_t(e >> 2 * fieldBits)].data + ((e >> fieldBits) & fieldMask),
                    qsizetype(length)};
        return specialUtf8(size_t(e >> fieldBits));
    }
    // Entry i's bytes, as utf8() gives them, for an entry held as almost all
    // are (not long, not kept aside), with how many bytes from its start lie
    // within heldAround(); false for any other entry.
    bool heldUtf8(qsizetype i, QByteArrayView* bytes, qsizetype* readable) const
    {
        const quint64 e = m_entries[size_t(i)];
        const quint64 length = e & fieldMask;
        if (length == fieldMask)
            return false;
        const Block& b = m_blocks[size_t(e >> 2 * fieldBits)];
        const char* at = b.data + ((e >> fieldBits) & fieldMask);
        *bytes = QByteArrayView(at, qsizetype(length));
        *readable = (b.piece ? b.piece + b.pieceSize : b.data + b.used) - at;
        return true;
    }
    QString string(qsizetype i) const;
    QStringList strings(qsizetype from = 0) const;

    // The bytes an entry sits in and that stay with it: the whole of an
    // adopted piece, or what is used of its block; empty for a text kept aside.
    // A reader may look at the bytes around the entry within them.
    QByteArrayView heldAround(qsizetype i) const;
    // Hints that entry i, or its text, is about to be read: walking rows in
    // an order of their own, the fetches then overlap.
    void prefetchEntry(qsizetype i) const { __builtin_prefetch(m_entries.data() + i); }
    void prefetchText(qsizetype i) const
    {
        const quint64 e = m_entries[size_t(i)];
        if ((e & fieldMask) != fieldMask)
            __builtin_prefetch(m_blocks[size_t(e >> 2 * fieldBits)].data +
                               ((e >> fieldBits) & fieldMask));
    }

    void append(QStringView text);
    // Bytes known to be well-formed UTF-8.
    void appendUtf8(QByteArrayView bytes);
    void append(const TextArena& other, qsizetype i);
    // Bytes held as they are, not copied (a file read whole): entries may then
    // be appended from them by where they are in it. Returns the piece's number.
    int adopt(const QByteArray& bytes);
    // Well-formed UTF-8 from an adopted piece.
    void appendAdopted(int piece, qsizetype from, qsizetype length);
    void reserve(qsizetype entries);
    void clear() { *this = TextArena(); }

    // Entries 0 .. linesInOrder() - 1 are, one after another, the lines at the
    // start of one adopted piece as a raw file holds them: the same entry of
    // the arena read beside this one from the piece, "=", this entry and
    // CR LF. Entries never change, so this stays true of copies too.
    qsizetype linesInOrder() const { return m_linesInOrder; }
    void setLinesInOrder(qsizetype lines) { m_linesInOrder = lines; }

private:
    // An entry is its block (16 bits), its offset there (24 bits) and its
    // length (24 bits); anything larger, and a text kept aside, has all ones
    // for its length and the number of a special entry above it.
    static constexpr int fieldBits = 24;
    static constexpr quint64 fieldMask = (quint64(1) << fieldBits) - 1;
    static constexpr quint64 mostBlocks = quint64(1) << 16;
    // Adopted bytes are cut into blocks of this size, so offsets stay in their field.
    static constexpr qsizetype adoptedBlock = qsizetype(1) << fieldBits;
    // Room's own address of new bytes: block above the offset.
    static constexpr int offsetBits = 40;
    static constexpr quint64 offsetMask = (quint64(1) << offsetBits) - 1;

    struct Special {
        quint64 block;
        quint64 offset;
        quint64 length;
        qint64 aside; // index into m_aside, or -1
    };
    QByteArrayView specialUtf8(size_t special) const;
    void push(quint64 block, quint64 offset, quint64 length);
    void pushAside(QStringView text);

    // Only the last block is ever appended to: the others, full or adopted,
    // are shared between copies.
    struct Block {
        std::shared_ptr<const void> owner;
        char* data = nullptr;
        size_t size = 0;
        size_t used = 0;
        // The whole adopted piece this block was cut from; null for a block of its own.
        const char* piece = nullptr;
        size_t pieceSize = 0;
    };
    char* room(size_t bytes, quint64* at);

    std::vector<Block> m_blocks;
    std::vector<quint64> m_entries;
    std::vector<Special> m_special;
    std::vector<QString> m_aside;
    qsizetype m_linesInOrder = 0;
};

// Whether UTF-8 holds the text unchanged: false when it has a lone surrogate.
bool fitsUtf8(QStringView text);
// Whether the bytes are UTF-8 as the decoders take it: no overlong forms, no
// surrogates, nothing past U+10FFFF, no sequence cut short.
bool isWellFormedUtf8(QByteArrayView bytes);
// The text of UTF-8 bytes, a line of ASCII widened without a decoder, into `out`.
void utf8Into(QByteArrayView bytes, QString& out);
