#pragma once

#include "core/history/PackedNumbers.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>
#include <vector>

// A run's weights as the history file keeps them: (phrase id, weight) pairs
// in rising id order, packed into pieces of about a page each. A run of a
// million phrases takes some 4 MB this way instead of a row per phrase, and
// one phrase's weight is found by reading one piece.
namespace RunPairs
{

struct Pair {
    qint64 phraseId = 0;
    qint32 weight = 0;
};

using Piece = PackedNumbers::Piece;

// `pairs` in strictly rising id order, ids from 1.
std::vector<Piece> pack(const std::vector<Pair>& pairs);

// Appends a piece's pairs to `out`; false when its bytes are not what pack
// makes of `count` pairs from `firstPhrase` (then `out` may hold some of them).
bool unpack(QByteArrayView bytes, qint64 firstPhrase, qint64 count, std::vector<Pair>& out);

// The weight of one phrase in a piece; false when the piece is unsound.
// `found` tells whether the piece lists the phrase.
bool find(QByteArrayView bytes, qint64 firstPhrase, qint64 count, qint64 phraseId, bool* found,
          qint32* weight);

} // namespace RunPairs
