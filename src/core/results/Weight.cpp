/*
 * Parses weights from UTF-16 or UTF-8 through one template, with a small adapter reading each unit
 * or byte as a code point.
 */
#include "core/results/Weight.h"

namespace
{
// Only spaces are skipped, and only before the sign. A text that ends there, such as "", " " or
// "-", fails. Leading zeros pass, so "007" gives 7.
template <typename Text> std::optional<qint32> parse(const Text& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto at = [&text](qsizetype k) { return char32_t(text[k]); };
    while (i < n && at(i) == U' ')
        ++i;
    bool negative = false;
    if (i < n && (at(i) == U'+' || at(i) == U'-')) {
        negative = at(i) == U'-';
        ++i;
    }
    if (i == n)
        return std::nullopt;
    // One past INT32_MAX is the magnitude of INT32_MIN.
    constexpr qint64 limit = qint64(2147483647) + 1;
    qint64 value = 0;
    for (; i < n; ++i) {
        const char32_t c = at(i);
        if (c < U'0' || c > U'9')
            return std::nullopt;
        value = value * 10 + (c - U'0');
        // Stopping once past 2147483648 keeps the 64-bit sum from overflowing. With the sign
        // applied, "-2147483648" passes and "2147483648" fails.
        if (value > limit)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > limit - 1)
        return std::nullopt;
    return qint32(value);
}

struct Units {
    QStringView text;
    qsizetype size() const { return text.size(); }
    char16_t operator[](qsizetype i) const { return text[i].unicode(); }
};
struct Bytes {
    QByteArrayView text;
    qsizetype size() const { return text.size(); }
    // As uchar, bytes from 0x80 up become values above 127, none of which is a digit or a space.
    uchar operator[](qsizetype i) const { return uchar(text[i]); }
};
} // namespace

std::optional<qint32> parseWeight(QStringView text)
{
    return parse(Units{text});
}

std::optional<qint32> parseWeight(QByteArrayView text)
{
    return parse(Bytes{text});
}

std::optional<qint32> parseWeightCell(QByteArrayView line)
{
    // Without "=", the whole line is the cell; "=x" gives an empty cell and no weight.
    const qsizetype equals = line.indexOf('=');
    return parseWeight(equals < 0 ? line : line.first(equals));
}
