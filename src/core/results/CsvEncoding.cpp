#include "core/results/CsvFile.h"
#include "core/results/GridLine.h"

#include <QStringEncoder>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <limits>

namespace CsvFile
{

namespace
{

// One bit for each character below 64 that a dialect cannot write as it is.
constexpr quint64 bits(std::initializer_list<char16_t> characters)
{
    quint64 mask = 0;
    for (const char16_t c : characters)
        mask |= quint64(1) << c;
    return mask;
}
constexpr quint64 quotedCharacters = bits({u',', u'"', u'\r', u'\n'});
constexpr quint64 blankedCharacters = bits({u'\t', u'\r', u'\n'});

bool isOneOf(char16_t u, quint64 mask)
{
    return u < 64 && ((mask >> u) & 1) != 0;
}

bool quotedInCsv(QStringView field)
{
    return std::any_of(field.begin(), field.end(),
                       [](QChar c) { return isOneOf(c.unicode(), quotedCharacters); });
}

bool blankedInTsv(char16_t u)
{
    return isOneOf(u, blankedCharacters);
}

// Whether the line's weight and phrase need nothing but their separator: the
// one scan most lines take, eight characters at a time where SSE2 is there.
bool isPlain(QStringView line, Dialect dialect)
{
    const char16_t* const data = line.utf16();
    const qsizetype size = line.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi16('\r');
    const __m128i lf = _mm_set1_epi16('\n');
    const __m128i first = _mm_set1_epi16(dialect == Dialect::Csv ? ',' : '\t');
    const __m128i second = _mm_set1_epi16(dialect == Dialect::Csv ? '"' : '\t');
    for (; i + 8 <= size; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i hits = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi16(units, cr), _mm_cmpeq_epi16(units, lf)),
            _mm_or_si128(_mm_cmpeq_epi16(units, first), _mm_cmpeq_epi16(units, second)));
        if (_mm_movemask_epi8(hits) != 0)
            return false;
    }
#endif
    const quint64 mask = dialect == Dialect::Csv ? quotedCharacters : blankedCharacters;
    for (; i < size; ++i) {
        if (isOneOf(data[i], mask))
            return false;
    }
    return true;
}

char* putCsvField(char* out, QStringView field, QStringEncoder& encoder)
{
    if (!quotedInCsv(field))
        return encoder.appendToBuffer(out, field);
    *out++ = '"';
    qsizetype from = 0;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] != u'"')
            continue;
        out = encoder.appendToBuffer(out, field.sliced(from, i + 1 - from));
        *out++ = '"';
        from = i + 1;
    }
    out = encoder.appendToBuffer(out, field.sliced(from));
    *out++ = '"';
    return out;
}

char* putTsvField(char* out, QStringView field, QStringEncoder& encoder)
{
    qsizetype from = 0;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (!blankedInTsv(field[i].unicode()))
            continue;
        out = encoder.appendToBuffer(out, field.sliced(from, i - from));
        *out++ = ' ';
        from = i + 1;
    }
    return encoder.appendToBuffer(out, field.sliced(from));
}

} // namespace

void appendHeader(Dialect dialect, QByteArray& chunk)
{
    chunk.append(dialect == Dialect::Csv ? QByteArrayView("weight,phrase\r\n")
                                         : QByteArrayView("weight\tphrase\r\n"));
}

qsizetype appendRows(Dialect dialect, const QStringList& lines, qsizetype from, qsizetype piece,
                     QByteArray& chunk)
{
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const char separator = dialect == Dialect::Csv ? ',' : '\t';
    qsizetype used = chunk.size();
    // The room the chunk already has is written into directly; what is left over is cut at the end.
    chunk.resize(chunk.capacity());
    qsizetype next = from;
    for (; next < lines.size() && used < piece; ++next) {
        const QStringView line = lines.at(next);
        // Three bytes at most for each UTF-16 unit (a doubled quote takes two),
        // two quotes around each field, the separator and CR LF.
        const qsizetype most = line.size() * 3 + 7;
        if (used + most > chunk.size())
            chunk.resize(std::max(used + most, chunk.size() * 2));
        char* const start = chunk.data() + used;
        char* out = start;
        if (isPlain(line, dialect)) {
            // Encoded whole; "=" is one byte in UTF-8 and never part of another
            // character, so its first byte becomes the separator. A line
            // without one is all phrase: the separator goes in front.
            out = encoder.appendToBuffer(out, line);
            if (auto* at = static_cast<char*>(std::memchr(start, '=', size_t(out - start)))) {
                *at = separator;
            } else {
                std::memmove(start + 1, start, size_t(out - start));
                *start = separator;
                ++out;
            }
        } else if (dialect == Dialect::Csv) {
            out = putCsvField(out, GridLine::weight(line), encoder);
            *out++ = separator;
            out = putCsvField(out, GridLine::phrase(line), encoder);
        } else {
            out = putTsvField(out, GridLine::weight(line), encoder);
            *out++ = separator;
            out = putTsvField(out, GridLine::phrase(line), encoder);
        }
        *out++ = '\r';
        *out++ = '\n';
        used += out - start;
    }
    chunk.truncate(used);
    return next;
}

QByteArray join(Dialect dialect, const QStringList& lines, Bom bom)
{
    qsizetype most = 16;
    for (const QString& line : lines)
        most += line.size() * 3 + 7;
    QByteArray bytes;
    bytes.reserve(most);
    if (bom == Bom::With)
        bytes.append("\xEF\xBB\xBF");
    appendHeader(dialect, bytes);
    appendRows(dialect, lines, 0, std::numeric_limits<qsizetype>::max(), bytes);
    return bytes;
}

} // namespace CsvFile
