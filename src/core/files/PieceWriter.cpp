/*
 * Gathers appends into one piece of pieceSize bytes and writes it out whenever an append no longer
 * fits, at finish, and before a long held run. After a failed write, m_result keeps the failure
 * and m_capacity is zero, so every later append reaches makeRoom or appendHeld and stops there.
 */
#include "core/files/PieceWriter.h"

PieceWriter::PieceWriter(QIODevice& sink)
    : m_sink(sink), m_piece(pieceSize, Qt::Uninitialized), m_data(m_piece.data()),
      m_capacity(m_piece.size()),
      m_encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless)
{
}

WriteResult PieceWriter::finish()
{
    if (m_result && m_used > 0)
        writePiece();
    return m_result;
}

WriteResult PieceWriter::writeWhole(QIODevice& sink, QByteArrayView bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const qint64 n = sink.write(bytes.data() + written, bytes.size() - written);
        // A write of no bytes counts as a failure, so a sink that takes nothing cannot keep this
        // loop going.
        if (n <= 0) {
            const QString reason = sink.errorString();
            // Some devices refuse without a word; say at least how far it got.
            return WriteResult::failed(reason.isEmpty() ||
                                               reason == QLatin1StringView("Unknown error")
                                           ? QStringLiteral("only %1 of %2 bytes could be written")
                                                 .arg(written)
                                                 .arg(bytes.size())
                                           : reason);
        }
        written += qsizetype(n);
    }
    return WriteResult::done();
}

void PieceWriter::appendHeld(QByteArrayView bytes)
{
    if (bytes.size() < pieceSize) {
        append(bytes);
        return;
    }
    if (!m_result)
        return;
    // Gathered bytes go out first, so the held run follows them in the sink.
    if (m_used > 0)
        writePiece();
    m_result = writeWhole(m_sink, bytes);
    if (!m_result)
        m_capacity = 0;
}

char* PieceWriter::makeRoom(qsizetype most)
{
    if (!m_result)
        return nullptr;
    if (m_used > 0)
        writePiece();
    if (!m_result)
        return nullptr;
    // appendUtf8 asks for three bytes a unit, so 400000 units need 1200000 bytes, more than a
    // piece.
    if (most > m_piece.size())
        m_piece.resize(most);
    m_data = m_piece.data();
    m_capacity = m_piece.size();
    return m_data;
}

void PieceWriter::writePiece()
{
    m_result = writeWhole(m_sink, QByteArrayView(m_data, m_used));
    m_used = 0;
    if (!m_result)
        m_capacity = 0;
}
