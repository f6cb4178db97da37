#pragma once

#include "core/history/PackedNumbers.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>
#include <vector>

// Phrase texts as the history file keeps them: (phrase id, UTF-8 text) in
// rising id order, packed into pieces of about half a page each, so a million
// texts are read as a few thousand values instead of a million rows.
namespace TextPieces
{

struct Text {
    qint64 phraseId = 0;
    QByteArrayView utf8;
};

// A text found in a piece: its bytes lie at `at` in the piece's bytes.
struct Entry {
    qint64 phraseId = 0;
    qint32 at = 0;
    qint32 size = 0;
};

using Piece = PackedNumbers::Piece;

// Packs texts given one at a time, in strictly rising id order, ids from 1.
class Writer
{
public:
    // True when the piece is full with this text: take() it then.
    bool add(qint64 phraseId, QByteArrayView utf8);
    bool isEmpty() const { return m_piece.count == 0; }
    // The piece so far; the writer starts a new one.
    Piece take();

private:
    Piece m_piece;
    qint64 m_previous = 0;
};

// `texts` in strictly rising id order, ids from 1.
std::vector<Piece> pack(const std::vector<Text>& texts);

// Replaces `out` with the piece's texts; false when its bytes are not what
// pack makes of `count` texts from `firstPhrase`.
bool unpack(QByteArrayView bytes, qint64 firstPhrase, qint64 count, std::vector<Entry>& out);

} // namespace TextPieces
