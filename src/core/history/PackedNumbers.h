#pragma once

#include <QByteArray>
#include <QtGlobal>

// The numbers of the history's packed pieces (a run's weights, the phrases'
// texts): seven bits a byte, low first; the high bit says more follow.
namespace PackedNumbers
{

// Two pieces and their row headers fill a 4 KiB page of the file.
constexpr qsizetype pieceBytes = 1980;

// One packed piece as a row of the file holds it: its first phrase id, how
// many entries it packs, and their bytes.
struct Piece {
    qint64 firstPhrase = 0;
    qint64 count = 0;
    QByteArray bytes;
};

inline void put(QByteArray& out, quint64 value)
{
    while (value >= 0x80) {
        out.append(char((value & 0x7f) | 0x80));
        value >>= 7;
    }
    out.append(char(value));
}

// False for bytes that end before the number does or hold more than 64 bits of it.
inline bool get(const char*& at, const char* end, quint64* value)
{
    quint64 result = 0;
    for (int shift = 0; shift < 64 && at < end; shift += 7) {
        const auto byte = quint8(*at++);
        result |= quint64(byte & 0x7f) << shift;
        if (!(byte & 0x80)) {
            *value = result;
            return true;
        }
    }
    return false;
}

} // namespace PackedNumbers
