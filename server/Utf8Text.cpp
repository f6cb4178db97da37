#include "Utf8Text.h"

namespace
{

constexpr std::string_view replacement = "\xEF\xBF\xBD";

bool continuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// The length of the well-formed sequence that starts text, or 0 if none does;
// *bad gets the length of the ill-formed part to replace with one U+FFFD (the
// longest start of a valid sequence, at least one byte).
std::size_t sequence(std::string_view text, std::size_t* bad)
{
    const auto c = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF)
        length = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        low = c == 0xE0 ? 0xA0 : 0x80;
        high = c == 0xED ? 0x9F : 0xBF;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        low = c == 0xF0 ? 0x90 : 0x80;
        high = c == 0xF4 ? 0x8F : 0xBF;
    }
    std::size_t good = length ? 1 : 0;
    while (good < length && good < text.size()) {
        const auto next = static_cast<unsigned char>(text[good]);
        const bool fits = good == 1 ? next >= low && next <= high : continuation(next);
        if (!fits)
            break;
        ++good;
    }
    if (length && good == length)
        return length;
    *bad = good ? good : 1;
    return 0;
}

} // namespace

std::string cleanUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t bad = 0;
        const std::size_t good = sequence(bytes.substr(i), &bad);
        if (good) {
            if (bytes[i] != '\0')
                out.append(bytes.substr(i, good));
            i += good;
        } else {
            out.append(replacement);
            i += bad;
        }
    }
    return out;
}
