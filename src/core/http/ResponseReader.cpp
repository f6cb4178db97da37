#include "core/http/ResponseReader.h"

#include <algorithm>

namespace
{

// A chunk's size line, extensions and all.
constexpr qsizetype maxChunkLine = 4096;
// Sizes past this are not a page; the loader's own cap is far below.
constexpr qint64 maxChunk = qint64(1) << 40;

bool isTokenList(const QByteArray& value, QByteArrayView token)
{
    for (const QByteArray& part : value.split(','))
        if (part.trimmed().compare(token, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QByteArray lastToken(const QByteArray& value)
{
    return value.split(',').last().trimmed().toLower();
}

// Every digit of a decimal length, or -1.
qint64 decimal(QByteArrayView text)
{
    if (text.isEmpty() || text.size() > 18)
        return -1;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

QByteArray ResponseReader::field(QByteArrayView name) const
{
    for (const auto& [key, value] : m_fields)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QList<QByteArray> ResponseReader::fields(QByteArrayView name) const
{
    QList<QByteArray> values;
    for (const auto& [key, value] : m_fields)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            values.append(value);
    return values;
}

ResponseReader::Step ResponseReader::fail(const char* why)
{
    m_phase = Phase::Failed;
    m_whyNot = why;
    return Step::Failed;
}

bool ResponseReader::takeLine(QByteArrayView& data, QByteArray& line)
{
    const qsizetype end = data.indexOf('\n');
    const qsizetype take = end < 0 ? data.size() : end + 1;
    line.append(data.first(take));
    data = data.sliced(take);
    if (end < 0)
        return false;
    line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return true;
}

ResponseReader::Step ResponseReader::feed(QByteArrayView& data, QByteArray& body)
{
    while (true) {
        switch (m_phase) {
        case Phase::Failed:
            return Step::Failed;
        case Phase::Done:
            return Step::Done;
        case Phase::StatusLine:
        case Phase::Fields:
        case Phase::Trailer: {
            const QByteArrayView start = data;
            const bool whole = takeLine(data, m_line);
            m_headBytes += start.size() - data.size();
            if (m_headBytes > maxHeadBytes)
                return fail("The answer's head is too large.");
            if (!whole)
                return Step::NeedMore;
            const QByteArray line = std::exchange(m_line, {});
            if (m_phase == Phase::Trailer) {
                if (line.isEmpty())
                    m_phase = Phase::Done;
                continue;
            }
            const Step step = headLine(line);
            if (step != Step::NeedMore)
                return step;
            continue;
        }
        case Phase::ChunkSize:
        case Phase::ChunkEnd: {
            const bool whole = takeLine(data, m_line);
            // The same bound whether the line came in one piece or in parts: a
            // whole line has lost its CR LF, a part may still end in the CR.
            if (m_line.size() > maxChunkLine + (whole ? 0 : 1))
                return fail("A chunk of the answer is not framed as chunks are.");
            if (!whole)
                return Step::NeedMore;
            const QByteArray line = std::exchange(m_line, {});
            if (m_phase == Phase::ChunkEnd) {
                if (!line.isEmpty())
                    return fail("A chunk of the answer is not framed as chunks are.");
                m_phase = Phase::ChunkSize;
                continue;
            }
            if (const Step step = chunkSize(line); step == Step::Failed)
                return step;
            continue;
        }
        case Phase::Body:
        case Phase::ChunkData: {
            if (m_framing == Framing::UntilClose) {
                body.append(data);
                m_bodyBytes += data.size();
                data = {};
                return Step::NeedMore;
            }
            const qsizetype take = qsizetype(std::min<qint64>(m_left, data.size()));
            body.append(data.first(take));
            data = data.sliced(take);
            m_left -= take;
            m_bodyBytes += take;
            if (m_left > 0)
                return Step::NeedMore;
            if (m_phase == Phase::ChunkData) {
                m_phase = Phase::ChunkEnd;
                continue;
            }
            m_phase = Phase::Done;
            return Step::Done;
        }
        }
    }
}

ResponseReader::Step ResponseReader::headLine(const QByteArray& line)
{
    if (m_phase == Phase::StatusLine) {
        // A stray empty line before the answer is tolerated.
        if (line.isEmpty())
            return Step::NeedMore;
        if (line.size() < 12 || !line.startsWith("HTTP/1.") || (line[7] != '0' && line[7] != '1') ||
            line[8] != ' ')
            return fail("The server's answer is not HTTP/1.");
        const qint64 status = decimal(QByteArrayView(line).sliced(9, 3));
        if (status < 100 || (line.size() > 12 && line[12] != ' '))
            return fail("The server's answer has no status.");
        m_minor = line[7] - '0';
        m_status = int(status);
        m_reason = line.mid(13);
        m_fields.clear();
        m_phase = Phase::Fields;
        return Step::NeedMore;
    }
    if (line.isEmpty())
        return endOfHead();
    if (line.front() == ' ' || line.front() == '\t') {
        // An old-style continuation belongs to the field before.
        if (m_fields.isEmpty())
            return fail("The server's answer has a broken field.");
        m_fields.last().second = (m_fields.last().second + ' ' + line.trimmed()).trimmed();
        return Step::NeedMore;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0)
        return Step::NeedMore; // not a field: browsers pass over it, so do we
    if (m_fields.size() == maxFields)
        return fail("The answer's head has too many fields.");
    m_fields.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    return Step::NeedMore;
}

ResponseReader::Step ResponseReader::endOfHead()
{
    if (m_status < 200) {
        // An interim answer (100 Continue, 103 Early Hints): the real one follows.
        if (m_status == 101)
            return fail("The server switched to another protocol.");
        m_phase = Phase::StatusLine;
        return Step::NeedMore;
    }
    const QByteArray connection = fields("Connection").join(',');
    m_keepAlive =
        m_minor == 1 ? !isTokenList(connection, "close") : isTokenList(connection, "keep-alive");
    const QByteArray transfer = fields("Transfer-Encoding").join(',');
    const QList<QByteArray> lengths = fields("Content-Length");
    if (m_status == 204 || m_status == 304) {
        m_framing = Framing::None;
        m_phase = Phase::Done;
    } else if (!transfer.isEmpty()) {
        // Only chunks say where the body ends; anything else runs to the end.
        if (lastToken(transfer) == "chunked") {
            m_framing = Framing::Chunked;
            m_phase = Phase::ChunkSize;
        } else {
            m_framing = Framing::UntilClose;
            m_keepAlive = false;
            m_phase = Phase::Body;
        }
    } else if (!lengths.isEmpty()) {
        qint64 length = -1;
        for (const QByteArray& list : lengths) {
            for (const QByteArray& part : list.split(',')) {
                const qint64 value = decimal(part.trimmed());
                if (value < 0 || (length >= 0 && value != length))
                    return fail("The answer's length is not one number.");
                length = value;
            }
        }
        m_length = length;
        m_left = length;
        m_framing = Framing::Length;
        m_phase = length == 0 ? Phase::Done : Phase::Body;
    } else {
        m_framing = Framing::UntilClose;
        m_keepAlive = false;
        m_phase = Phase::Body;
    }
    return Step::HeadDone;
}

ResponseReader::Step ResponseReader::chunkSize(const QByteArray& line)
{
    const qsizetype extension = line.indexOf(';');
    const QByteArrayView digits =
        QByteArrayView(line).first(extension < 0 ? line.size() : extension).trimmed();
    if (digits.isEmpty())
        return fail("A chunk of the answer is not framed as chunks are.");
    qint64 size = 0;
    for (const char c : digits) {
        const int digit = hexDigit(c);
        if (digit < 0 || size > maxChunk)
            return fail("A chunk of the answer is not framed as chunks are.");
        size = size * 16 + digit;
    }
    if (size == 0) {
        m_phase = Phase::Trailer;
        m_headBytes = 0;
        return Step::NeedMore;
    }
    m_left = size;
    m_phase = Phase::ChunkData;
    return Step::NeedMore;
}

ResponseReader::Step ResponseReader::endOfStream()
{
    if (m_phase == Phase::Body && m_framing == Framing::UntilClose)
        m_phase = Phase::Done;
    if (m_phase == Phase::Done)
        return Step::Done;
    if (m_phase != Phase::Failed)
        fail("The connection closed before the whole answer came.");
    return Step::Failed;
}
