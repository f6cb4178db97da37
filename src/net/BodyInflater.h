#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <memory>

struct z_stream_s;

// Turns a body sent with Content-Encoding gzip or deflate back into the page,
// piece by piece as it arrives, never holding more than the limit of output:
// a small body that inflates without end stops right at the limit.
class BodyInflater
{
public:
    enum class Result { Ok, Corrupt, TooLarge };

    BodyInflater();
    ~BodyInflater();
    BodyInflater(const BodyInflater&) = delete;
    BodyInflater& operator=(const BodyInflater&) = delete;

    // For the value of a Content-Encoding header; false for an encoding not
    // read here (anything but none, identity, gzip, x-gzip and deflate).
    bool begin(const QByteArray& contentEncoding);
    bool compressed() const { return m_kind != Kind::None; }
    // Appends what data decodes to to out, which may grow to limit bytes and no more.
    Result feed(QByteArrayView data, QByteArray& out, qint64 limit);
    // Whether the compressed stream came to its proper end.
    bool complete() const
    {
        return m_kind == Kind::None || m_ended || (!m_open && m_head.isEmpty());
    }

private:
    enum class Kind { None, Gzip, Deflate };
    bool open(int windowBits);
    Result inflateInto(QByteArrayView data, QByteArray& out, qint64 limit);

    Kind m_kind = Kind::None;
    std::unique_ptr<z_stream_s> m_stream;
    bool m_open = false;
    bool m_ended = false;
    // The first bytes of a stream, until there are enough to tell its kind.
    QByteArray m_head;
};
