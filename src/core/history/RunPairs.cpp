#include "core/history/RunPairs.h"

#include "core/history/PackedNumbers.h"

#include <limits>

namespace RunPairs
{
namespace
{

// Each pair is the step from the previous id (from firstPhrase for the first),
// doubled, with the weight's sign in its low bit; then the weight's size.
void putPair(QByteArray& out, qint64 step, qint32 weight)
{
    const bool negative = weight < 0;
    PackedNumbers::put(out, quint64(step) << 1 | (negative ? 1 : 0));
    PackedNumbers::put(out, negative ? quint64(-qint64(weight)) : quint64(weight));
}

bool getPair(const char*& at, const char* end, quint64* step, qint32* weight)
{
    quint64 first = 0, size = 0;
    if (!PackedNumbers::get(at, end, &first) || !PackedNumbers::get(at, end, &size))
        return false;
    const bool negative = first & 1;
    // Minus zero is nothing pack writes.
    if (negative ? (size == 0 || size > quint64(1) << 31)
                 : size > quint64(std::numeric_limits<qint32>::max()))
        return false;
    *step = first >> 1;
    *weight = negative ? qint32(-qint64(size)) : qint32(size);
    return true;
}

template <typename Each>
bool walk(QByteArrayView bytes, qint64 firstPhrase, qint64 count, Each each)
{
    if (firstPhrase < 1 || count < 1)
        return false;
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    qint64 id = firstPhrase;
    for (qint64 i = 0; i < count; ++i) {
        quint64 step = 0;
        qint32 weight = 0;
        if (!getPair(at, end, &step, &weight))
            return false;
        // Rising ids: only the first pair may stand still.
        if ((i > 0 && step == 0) || step > quint64(std::numeric_limits<qint64>::max() - id))
            return false;
        id += qint64(step);
        if (i == 0 && step != 0)
            return false;
        if (!each(id, weight))
            return true;
    }
    return at == end;
}

} // namespace

std::vector<Piece> pack(const std::vector<Pair>& pairs)
{
    std::vector<Piece> pieces;
    qint64 previous = 0;
    for (const Pair& pair : pairs) {
        if (pieces.empty() || pieces.back().bytes.size() >= PackedNumbers::pieceBytes) {
            pieces.push_back({pair.phraseId, 0, {}});
            pieces.back().bytes.reserve(PackedNumbers::pieceBytes + 16);
            previous = pair.phraseId;
        }
        Piece& piece = pieces.back();
        putPair(piece.bytes, pair.phraseId - previous, pair.weight);
        previous = pair.phraseId;
        ++piece.count;
    }
    return pieces;
}

bool unpack(QByteArrayView bytes, qint64 firstPhrase, qint64 count, std::vector<Pair>& out)
{
    return walk(bytes, firstPhrase, count, [&](qint64 id, qint32 weight) {
        out.push_back({id, weight});
        return true;
    });
}

bool find(QByteArrayView bytes, qint64 firstPhrase, qint64 count, qint64 phraseId, bool* found,
          qint32* weight)
{
    *found = false;
    // The whole piece is read even past the phrase: a damaged one says so.
    return walk(bytes, firstPhrase, count, [&](qint64 id, qint32 w) {
        if (id == phraseId) {
            *found = true;
            *weight = w;
        }
        return true;
    });
}

} // namespace RunPairs
