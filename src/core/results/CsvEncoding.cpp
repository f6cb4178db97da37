#include "core/results/CsvFile.h"

#include "core/files/PieceWriter.h"
#include "core/results/CellGuard.h"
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

char* putCsvField(char* out, QStringView field, bool guard, QStringEncoder& encoder)
{
    const bool quoted = quotedInCsv(field);
    if (!quoted && !guard)
        return encoder.appendToBuffer(out, field);
    if (quoted)
        *out++ = '"';
    if (guard)
        *out++ = '\'';
    qsizetype from = 0;
    for (qsizetype i = 0; quoted && i < field.size(); ++i) {
        if (field[i] != u'"')
            continue;
        out = encoder.appendToBuffer(out, field.sliced(from, i + 1 - from));
        *out++ = '"';
        from = i + 1;
    }
    out = encoder.appendToBuffer(out, field.sliced(from));
    if (quoted)
        *out++ = '"';
    return out;
}

char* putTsvField(char* out, QStringView field, bool guard, QStringEncoder& encoder)
{
    if (guard)
        *out++ = '\'';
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

// Whether a cell beginning with this byte may want an apostrophe in front:
// the quick test of the plain path, CellGuard has the last word.
bool mayBeGuarded(char c)
{
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\'';
}

// The most bytes a line takes: three for each UTF-16 unit (a doubled quote
// takes two), two quotes and an apostrophe for each field, the separator and CR LF.
qsizetype mostBytes(QStringView line)
{
    return line.size() * 3 + 9;
}

// The line's row, up to mostBytes(line) bytes, from out on; gives its end.
char* putLine(char* const start, QStringView line, Dialect dialect, QStringEncoder& encoder)
{
    const char separator = dialect == Dialect::Csv ? ',' : '\t';
    const bool breaks = dialect == Dialect::Csv;
    char* out = start;
    if (isPlain(line, dialect)) {
        // Encoded whole; "=" is one byte in UTF-8 and never part of another
        // character, so its first byte becomes the separator. A line
        // without one is all phrase: the separator goes in front.
        out = encoder.appendToBuffer(out, line);
        auto* at = static_cast<char*>(std::memchr(start, '=', size_t(out - start)));
        const char* phrase = at ? at + 1 : start;
        const bool plain = (at == start || out == start || !mayBeGuarded(*start)) &&
                           (phrase == out || !mayBeGuarded(*phrase));
        if (plain && at) {
            *at = separator;
        } else if (plain) {
            std::memmove(start + 1, start, size_t(out - start));
            *start = separator;
            ++out;
        }
        if (plain) {
            *out++ = '\r';
            *out++ = '\n';
            return out;
        }
        out = start;
    }
    const QStringView weight = GridLine::weight(line);
    const QStringView phrase = GridLine::phrase(line);
    const bool guardWeight = CellGuard::neededForWeight(weight, breaks);
    const bool guardPhrase = CellGuard::needed(phrase, breaks);
    if (dialect == Dialect::Csv) {
        out = putCsvField(out, weight, guardWeight, encoder);
        *out++ = separator;
        out = putCsvField(out, phrase, guardPhrase, encoder);
    } else {
        out = putTsvField(out, weight, guardWeight, encoder);
        *out++ = separator;
        out = putTsvField(out, phrase, guardPhrase, encoder);
    }
    *out++ = '\r';
    *out++ = '\n';
    return out;
}

constexpr QByteArrayView byteOrderMark("\xEF\xBB\xBF");

} // namespace

void appendHeader(Dialect dialect, QByteArray& chunk)
{
    chunk.append(header(dialect));
}

QByteArrayView header(Dialect dialect)
{
    return dialect == Dialect::Csv ? QByteArrayView("weight,phrase\r\n")
                                   : QByteArrayView("weight\tphrase\r\n");
}

qsizetype appendRows(Dialect dialect, const QStringList& lines, qsizetype from, qsizetype piece,
                     QByteArray& chunk)
{
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    qsizetype used = chunk.size();
    // The room the chunk already has is written into directly; what is left over is cut at the end.
    chunk.resize(chunk.capacity());
    qsizetype next = from;
    for (; next < lines.size() && used < piece; ++next) {
        const QStringView line = lines.at(next);
        const qsizetype most = mostBytes(line);
        if (used + most > chunk.size())
            chunk.resize(std::max(used + most, chunk.size() * 2));
        char* const start = chunk.data() + used;
        used += putLine(start, line, dialect, encoder) - start;
    }
    chunk.truncate(used);
    return next;
}

namespace
{
template <typename LineAt>
WriteResult encodeLines(Dialect dialect, qsizetype count, LineAt lineAt, QIODevice& sink, Bom bom)
{
    PieceWriter out(sink);
    if (bom == Bom::With)
        out.append(byteOrderMark);
    out.append(header(dialect));
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    for (qsizetype i = 0; i < count; ++i) {
        const QString line = lineAt(i);
        char* const room = out.rawRoom(mostBytes(line));
        if (!room)
            break;
        out.written(putLine(room, line, dialect, encoder));
    }
    return out.finish();
}
} // namespace

WriteResult encode(Dialect dialect, const QStringList& lines, QIODevice& sink, Bom bom)
{
    return encodeLines(
        dialect, lines.size(), [&lines](qsizetype i) { return lines.at(i); }, sink, bom);
}

WriteResult encode(Dialect dialect, const GridRows& rows, QIODevice& sink, Bom bom)
{
    // A line made at a time: the grid's text is never held twice.
    return encodeLines(
        dialect, rows.size(), [&rows](qsizetype i) { return rows.line(i); }, sink, bom);
}

QByteArray join(Dialect dialect, const QStringList& lines, Bom bom)
{
    qsizetype most = 16;
    for (const QString& line : lines)
        most += mostBytes(line);
    QByteArray bytes;
    bytes.reserve(most);
    if (bom == Bom::With)
        bytes.append(byteOrderMark);
    appendHeader(dialect, bytes);
    appendRows(dialect, lines, 0, std::numeric_limits<qsizetype>::max(), bytes);
    return bytes;
}

} // namespace CsvFile
