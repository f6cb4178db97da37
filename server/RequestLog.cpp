/*
 * Formats the one-line log entry for a handled request, passing the client-given method and
 * address through printable first.
 */
#include "RequestLog.h"

#include <cstdio>

namespace RequestLog
{

namespace
{

constexpr std::size_t mostShown = 200;

// Keeps bytes 0x21 to 0x7E except the backslash; every other byte, space included, becomes \xNN,
// so "a b" logs as a\x20b. Escaping the backslash means every \x in the line is an escape. At most
// 200 bytes are shown, with "..." after a longer text, and an empty text shows "-".
std::string printable(std::string_view text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < mostShown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c > 0x20 && c < 0x7F && c != '\\') {
            out += char(c);
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    if (text.size() > mostShown)
        out += "...";
    return out.empty() ? "-" : out;
}

} // namespace

std::string line(const HttpRequest& request, const HttpResponse& response, double milliseconds)
{
    char time[32];
    std::snprintf(time, sizeof time, "%.2f ms", milliseconds);
    return printable(request.method) + " " + printable(request.target) + " " +
           std::to_string(response.status) + " " + std::to_string(response.body.size()) + " B " +
           time;
}

} // namespace RequestLog
