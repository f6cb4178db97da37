#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>

// Reads one HTTP/1.1 answer to a GET from the bytes a connection delivers, in
// whatever pieces they come: the head, then the body as framed (a length,
// chunks, or up to the end of the connection), without ever holding more than
// the head and one chunk line. Bounded: a head over maxHeadBytes or with more
// than maxFields lines is refused, as is any framing that is not HTTP/1.x.
class ResponseReader
{
public:
    static constexpr qsizetype maxHeadBytes = 64 * 1024;
    static constexpr int maxFields = 100;

    enum class Step {
        // Everything given was used; more is needed.
        NeedMore,
        // The head is in (head(), status()): look at it, then go on feeding.
        HeadDone,
        // The whole answer is in; bytes after it were left in the input.
        Done,
        // The bytes are not an HTTP answer (whyNot()).
        Failed,
    };

    // Consumes from the front of data, appending body bytes to body; stops
    // right after the head so the caller can look at it.
    Step feed(QByteArrayView& data, QByteArray& body);
    // The connection ended: Done for a body that runs to the end, Failed otherwise.
    Step endOfStream();

    int status() const { return m_status; }
    QByteArray reason() const { return m_reason; }
    // The first field of that name (any case), trimmed; empty without one.
    QByteArray field(QByteArrayView name) const;
    QList<QByteArray> fields(QByteArrayView name) const;
    // Whether the connection may carry the next request once this answer is done.
    bool keepAlive() const { return m_keepAlive; }
    // Body bytes as framed, before any content coding is undone.
    qint64 bodyBytes() const { return m_bodyBytes; }
    // The announced length, or -1.
    qint64 contentLength() const { return m_length; }
    QByteArray whyNot() const { return m_whyNot; }

private:
    enum class Phase {
        StatusLine,
        Fields,
        Body,
        ChunkSize,
        ChunkData,
        ChunkEnd,
        Trailer,
        Done,
        Failed
    };
    enum class Framing { None, Length, Chunked, UntilClose };

    // Takes one line (without CR LF) from data into line; false when it is not whole yet.
    bool takeLine(QByteArrayView& data, QByteArray& line);
    Step fail(const char* why);
    Step headLine(const QByteArray& line);
    Step endOfHead();
    Step chunkSize(const QByteArray& line);

    Phase m_phase = Phase::StatusLine;
    Framing m_framing = Framing::None;
    QByteArray m_line;
    qsizetype m_headBytes = 0;
    int m_status = 0;
    int m_minor = 1;
    QByteArray m_reason;
    QList<QPair<QByteArray, QByteArray>> m_fields;
    bool m_keepAlive = false;
    qint64 m_length = -1;
    qint64 m_left = 0;
    qint64 m_bodyBytes = 0;
    QByteArray m_whyNot;
};
