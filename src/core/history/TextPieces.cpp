/*
 * Packs phrase texts into byte pieces and reads them back. Writer::add appends each text to the
 * current piece, starting the piece on its first text, and reports once the piece's bytes reach
 * PackedNumbers::pieceBytes. pack then calls take(), and calls it once more for a partial last
 * piece. unpack walks one piece's bytes, checks every step and length against the remaining bytes,
 * and returns offsets into those bytes rather than copies.
 */
#include "core/history/TextPieces.h"

#include "core/history/PackedNumbers.h"

#include <limits>
#include <utility>

namespace TextPieces
{

// Each text is the step from the previous id (0 for the first), its length
// in bytes, then its bytes.
bool Writer::add(qint64 phraseId, QByteArrayView utf8)
{
    if (m_piece.count == 0) {
        m_piece.firstPhrase = phraseId;
        m_piece.bytes.reserve(PackedNumbers::pieceBytes + 64);
        m_previous = phraseId;
    }
    // The first text of a piece writes a step of 0, because m_previous was just set to its own id.
    // unpack requires exactly that.
    PackedNumbers::put(m_piece.bytes, quint64(phraseId - m_previous));
    PackedNumbers::put(m_piece.bytes, quint64(utf8.size()));
    m_piece.bytes.append(utf8);
    m_previous = phraseId;
    ++m_piece.count;
    // The check runs after the append, so a piece can pass pieceBytes by up to its last text.
    return m_piece.bytes.size() >= PackedNumbers::pieceBytes;
}

Piece Writer::take()
{
    return std::exchange(m_piece, Piece());
}

std::vector<Piece> pack(const std::vector<Text>& texts)
{
    std::vector<Piece> pieces;
    Writer writer;
    for (const Text& text : texts) {
        if (writer.add(text.phraseId, text.utf8))
            pieces.push_back(writer.take());
    }
    if (!writer.isEmpty())
        pieces.push_back(writer.take());
    return pieces;
}

bool unpack(QByteArrayView bytes, qint64 firstPhrase, qint64 count, std::vector<Entry>& out)
{
    out.clear();
    // Every text takes two bytes at least.
    if (firstPhrase < 1 || count < 1 || count > bytes.size() / 2 ||
        bytes.size() > std::numeric_limits<qint32>::max())
        return false;
    out.reserve(size_t(count));
    const char* const start = bytes.data();
    const char* at = start;
    const char* const end = at + bytes.size();
    qint64 id = firstPhrase;
    for (qint64 i = 0; i < count; ++i) {
        quint64 step = 0, size = 0;
        if (!PackedNumbers::get(at, end, &step) || !PackedNumbers::get(at, end, &size))
            return false;
        // Rising ids, the first at firstPhrase itself.
        if ((i == 0) != (step == 0) || step > quint64(std::numeric_limits<qint64>::max() - id) ||
            size > quint64(end - at))
            return false;
        id += qint64(step);
        // `at` and `size` fit in qint32 because pieces larger than qint32's maximum were refused
        // up front.
        out.push_back({id, qint32(at - start), qint32(size)});
        at += size;
    }
    // Trailing bytes mean the piece holds more than `count` texts, so it is refused.
    return at == end;
}

} // namespace TextPieces
