/*
 * Splits a request target into its path and query and percent-decodes them. path cuts at the first
 * '?' or '#'. queryValue walks the query's '&'-separated pairs, comparing each decoded name with
 * the key, and returns the first match.
 */
#include "RequestTarget.h"

namespace RequestTarget
{

namespace
{

// The value of one hex digit in either case, or -1 for any other character.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The text between the first '?' and the next '#'; empty when there is no '?'.
std::string_view query(std::string_view target)
{
    const std::size_t mark = target.find('?');
    if (mark == std::string_view::npos)
        return {};
    std::string_view rest = target.substr(mark + 1);
    // A fragment is never meant for the server.
    return rest.substr(0, rest.find('#'));
}

} // namespace

std::string percentDecode(std::string_view text, bool plusIsSpace)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Needs two hex digits after the '%': "%4" and "%zz" are copied as they are, and "%41"
        // becomes "A".
        if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            out += char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

std::string path(std::string_view target)
{
    return percentDecode(target.substr(0, target.find_first_of("?#")), false);
}

// A pair without '=', such as "?term", gives an empty string rather than nullopt; "?term=a+b%21"
// with key "term" gives "a b!".
std::optional<std::string> queryValue(std::string_view target, std::string_view key)
{
    std::string_view rest = query(target);
    while (!rest.empty()) {
        const std::size_t amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        const std::size_t equals = pair.find('=');
        const std::string_view name = pair.substr(0, equals);
        if (percentDecode(name, true) != key)
            continue;
        return equals == std::string_view::npos ? std::string()
                                                : percentDecode(pair.substr(equals + 1), true);
    }
    return std::nullopt;
}

} // namespace RequestTarget
