// The suggestion server's answering: any request head, as a client might send
// it, in; an answer out. Nothing may crash, and no page may carry a NUL or
// bytes that are not UTF-8, whatever the address holds.
#include "ServerLimits.h"
#include "SuggestionIndex.h"
#include "SuggestionSite.h"
#include "Utf8Text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string_view>

namespace
{

const SuggestionIndex& sampleIndex()
{
    static const SuggestionIndex index = [] {
        std::istringstream in("garden tools\t90\ngarden hose\t50\ncaf\xC3\xA9 car\t30\n"
                              "car <b>&amp;\t20\nnew garden tools\t10\n");
        return SuggestionIndex::read(in);
    }();
    return index;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Reads the head roughly as the HTTP library does: lines end at LF (a CR before
// it dropped), the first is "METHOD TARGET VERSION", then "Name: value" lines
// up to an empty one.
HttpRequest parse(std::string_view bytes)
{
    HttpRequest request;
    std::size_t from = 0;
    bool first = true;
    while (from < bytes.size()) {
        std::size_t end = bytes.find('\n', from);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view line = bytes.substr(from, end - from);
        from = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (first) {
            first = false;
            const std::size_t space = line.find(' ');
            const std::size_t last = line.rfind(' ');
            request.method = line.substr(0, space);
            if (space != std::string_view::npos) {
                request.target = line.substr(space + 1, last - space - 1);
                request.version = line.substr(last + 1);
            }
            continue;
        }
        if (line.empty())
            break;
        const std::size_t colon = line.find(':');
        request.headers.emplace_back(
            trimmed(line.substr(0, colon)),
            colon == std::string_view::npos ? std::string_view() : trimmed(line.substr(colon + 1)));
    }
    request.headBytes = std::min(from, bytes.size());
    return request;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const HttpRequest request = parse(bytes);
    const SuggestionSite site(sampleIndex(), SuggestionIndex::maxRelated);
    const HttpResponse response = site.respond(request);

    switch (response.status) {
    case 200:
    case 400:
    case 404:
    case 405:
    case 414:
    case 431:
        break;
    default:
        std::abort();
    }
    const bool readable = request.method == "GET" || request.method == "HEAD";
    const bool withinLimits =
        request.method.size() + request.target.size() + request.version.size() + 2 <=
            ServerLimits::requestLineBytes &&
        request.headBytes <= ServerLimits::headBytes &&
        request.headers.size() <= ServerLimits::headerCount;
    if (withinLimits && (response.status == 405) == readable)
        std::abort();
    if (response.contentType.empty() || response.body.empty())
        std::abort();
    if (response.body.find('\0') != std::string::npos || cleanUtf8(response.body) != response.body)
        std::abort();
    return 0;
}
