/*
 * Converts a data file's bytes to UTF-8 according to its byte order mark. decodeText picks the
 * encoding from the first bytes; UTF-16 goes through fromUtf16, which joins surrogate pairs and
 * writes each code point with append. Bytes without a mark come back unchanged.
 */
#include "TextDecoding.h"

namespace
{

// Writes one code point as one to four UTF-8 bytes, e.g. U+00E9 as C3 A9.
void append(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::string fromUtf16(std::string_view bytes, bool littleEndian)
{
    constexpr char32_t replacement = 0xFFFD;
    const auto unit = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return char32_t(littleEndian ? a | (b << 8) : (a << 8) | b);
    };
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const char32_t c = unit(i);
        // A high surrogate followed by a low one makes one code point: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                append(out, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        // An unpaired surrogate, high or low, becomes U+FFFD.
        append(out, c >= 0xD800 && c <= 0xDFFF ? replacement : c);
    }
    // An odd byte at the end is half a character.
    if (i < bytes.size())
        append(out, replacement);
    return out;
}

} // namespace

std::string decodeText(std::string_view bytes)
{
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        return std::string(bytes.substr(3));
    if (bytes.substr(0, 2) == "\xFF\xFE")
        return fromUtf16(bytes.substr(2), true);
    if (bytes.substr(0, 2) == "\xFE\xFF")
        return fromUtf16(bytes.substr(2), false);
    return std::string(bytes);
}
