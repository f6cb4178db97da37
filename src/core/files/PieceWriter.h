#pragma once

#include "core/files/WriteResult.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QStringEncoder>
#include <QStringView>
#include <cstring>

// Gathers a file's small appends into pieces of about a megabyte and hands
// each to the sink whole: a big file needs neither a second copy in memory
// nor a system call per line. The first write the sink refuses, in full or in
// part, stops everything; finish() then gives its reason.
class PieceWriter
{
public:
    static constexpr qsizetype pieceSize = 1 << 20;

    explicit PieceWriter(QIODevice& sink);

    // Inline: a million-line file calls these a few million times.
    void append(QByteArrayView bytes)
    {
        if (char* out = room(bytes.size()); out && !bytes.isEmpty()) {
            std::memcpy(out, bytes.data(), size_t(bytes.size()));
            m_used += bytes.size();
        }
    }
    void appendUtf8(QStringView text)
    {
        // At most three bytes for each UTF-16 unit, encoded straight into the piece.
        if (char* out = room(text.size() * 3))
            m_used = m_encoder.appendToBuffer(out, text) - m_data;
    }
    // Bytes that stay where they are while this call runs: a long run of them
    // goes to the sink straight from there in one write, without a copy; a
    // short one is gathered as append() gathers it.
    void appendHeld(QByteArrayView bytes);
    // Room for at most `most` bytes written straight into the piece, or null
    // once a write failed; written(end) keeps what went up to end.
    char* rawRoom(qsizetype most) { return room(most); }
    void written(const char* end) { m_used = end - m_data; }
    bool failed() const { return !m_result; }
    // Writes what is still gathered.
    WriteResult finish();

    // All of the bytes into the sink, or the reason why not.
    static WriteResult writeWhole(QIODevice& sink, QByteArrayView bytes);

private:
    char* room(qsizetype most)
    {
        return m_used + most <= m_capacity ? m_data + m_used : makeRoom(most);
    }
    char* makeRoom(qsizetype most);
    void writePiece();

    QIODevice& m_sink;
    QByteArray m_piece;
    char* m_data = nullptr;
    // 0 once a write failed, so every append takes the slow path and stops there.
    qsizetype m_capacity = 0;
    qsizetype m_used = 0;
    QStringEncoder m_encoder;
    WriteResult m_result = WriteResult::done();
};
