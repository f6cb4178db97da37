/*
 * Decodes an HTTP body's Content-Encoding with zlib, piece by piece as it arrives. begin picks the
 * kind from the header; with no encoding, feed only copies within the limit. For gzip or deflate,
 * feed first collects enough leading bytes to choose zlib's window bits, opens one inflate stream,
 * and inflates each piece through a 64 KiB buffer, checking the limit before each append. Once the
 * stream reaches its end, later input is ignored, and the destructor releases the stream only if
 * it was opened.
 */
#include "net/BodyInflater.h"

#include <zlib.h>

#include <utility>

namespace
{

// zlib's window bits: with a gzip header, with a zlib header, with none.
constexpr int gzipBits = MAX_WBITS + 16;
constexpr int zlibBits = MAX_WBITS;
constexpr int rawBits = -MAX_WBITS;

// "deflate" means a zlib stream, but some servers send it bare, as browsers accept.
bool hasZlibHeader(QByteArrayView data)
{
    // Callers pass at least two bytes. The header holds when the low nibble of the first byte is 8
    // (deflate) and the two bytes, read as a big-endian number, divide by 31: 0x78 0x9C gives
    // 30876 = 31 × 996.
    const auto first = static_cast<unsigned char>(data[0]);
    const auto second = static_cast<unsigned char>(data[1]);
    return (first & 0x0f) == Z_DEFLATED && (first * 256 + second) % 31 == 0;
}

} // namespace

BodyInflater::BodyInflater() : m_stream(std::make_unique<z_stream_s>()) {}

BodyInflater::~BodyInflater()
{
    if (m_open)
        inflateEnd(m_stream.get());
}

bool BodyInflater::begin(const QByteArray& contentEncoding)
{
    // Case and surrounding spaces are ignored, so " GZIP " selects gzip. For an unknown encoding,
    // m_kind is left as it was.
    const QByteArray encoding = contentEncoding.trimmed().toLower();
    if (encoding.isEmpty() || encoding == "identity")
        m_kind = Kind::None;
    else if (encoding == "gzip" || encoding == "x-gzip")
        m_kind = Kind::Gzip;
    else if (encoding == "deflate")
        m_kind = Kind::Deflate;
    else
        return false;
    return true;
}

bool BodyInflater::open(int windowBits)
{
    *m_stream = {};
    m_open = inflateInit2(m_stream.get(), windowBits) == Z_OK;
    return m_open;
}

BodyInflater::Result BodyInflater::feed(QByteArrayView data, QByteArray& out, qint64 limit)
{
    if (m_kind == Kind::None) {
        // The whole piece is refused if it would cross the limit: with 900 bytes out, 200 in and a
        // limit of 1000, the result is TooLarge and nothing is appended.
        if (out.size() + data.size() > limit)
            return Result::TooLarge;
        out.append(data);
        return Result::Ok;
    }
    if (m_ended)
        return Result::Ok; // What follows the end of the stream is not the page.
    if (!m_open) {
        // Which stream "deflate" is, its first two bytes tell.
        m_head.append(data);
        // Gzip opens on the first byte, but deflate waits until two bytes are held, because
        // hasZlibHeader reads both.
        if (m_kind == Kind::Deflate && m_head.size() < 2)
            return Result::Ok;
        const int bits =
            m_kind == Kind::Gzip ? gzipBits : (hasZlibHeader(m_head) ? zlibBits : rawBits);
        if (!open(bits))
            return Result::Corrupt;
        // Taking the head empties m_head, so from here on complete() depends on m_ended.
        const QByteArray head = std::exchange(m_head, {});
        return inflateInto(head, out, limit);
    }
    return inflateInto(data, out, limit);
}

BodyInflater::Result BodyInflater::inflateInto(QByteArrayView data, QByteArray& out, qint64 limit)
{
    z_stream_s& z = *m_stream;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    char piece[64 << 10];
    while (true) {
        z.next_out = reinterpret_cast<Bytef*>(piece);
        z.avail_out = sizeof piece;
        const int status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
            return Result::Corrupt;
        const qsizetype produced = qsizetype(sizeof piece - z.avail_out);
        // Each output chunk is checked before it is appended, so out never passes the limit. A
        // chunk that would cross it is dropped and TooLarge is returned.
        if (out.size() + produced > limit)
            return Result::TooLarge;
        out.append(piece, produced);
        if (status == Z_STREAM_END) {
            m_ended = true;
            return Result::Ok;
        }
        // Z_BUF_ERROR: nothing more to do until more input comes.
        if (status == Z_BUF_ERROR || (z.avail_in == 0 && z.avail_out != 0))
            return Result::Ok;
    }
}
