/*
 * Builds the two bodies of the OpenSearch suggestion feed: a JSON array of phrases for a typed
 * text, and the XML description that points a client at that array. Both are plain string
 * assembly. jsonString quotes every text placed in the JSON. usableHost screens a Host header
 * before description puts it into the XML, which escapes it again.
 */
#include "OpenSearchFeed.h"
#include "core/feeds/OpenSearchNamespace.h"

#include "SuggestionIndex.h"

#include <cstdio>

namespace OpenSearchFeed
{

std::string jsonString(std::string_view utf8)
{
    std::string out = "\"";
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + '"';
}

// The typed text is echoed as the first element; n puts a comma before every phrase but the first,
// e.g. ["ca",["cat","car"]], with at most maxPhrases phrases.
std::string suggestions(const SuggestionIndex& index, std::string_view text)
{
    std::string out = "[" + jsonString(text) + ",[";
    std::size_t n = 0;
    for (const SuggestionIndex::Keyword* keyword : index.startingWith(text, maxPhrases))
        out += (n++ == 0 ? "" : ",") + jsonString(keyword->phrase);
    return out + "]]";
}

std::string description(std::string_view host)
{
    const std::string base = "http://" + SuggestionIndex::escapeHtml(host);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<OpenSearchDescription xmlns=\"" +
           std::string(OpenSearchNamespace::current) +
           "\">\n"
           "<ShortName>pelikard-suggestd</ShortName>\n"
           "<Description>Keyword suggestions of the pelikard-suggestd server at " +
           base +
           "/</Description>\n"
           "<InputEncoding>UTF-8</InputEncoding>\n"
           "<Url type=\"application/x-suggestions+json\" template=\"" +
           base + std::string(suggestPath) +
           "?q={searchTerms}\"/>\n"
           "</OpenSearchDescription>\n";
}

// Allows 1 to 255 bytes of ASCII letters, digits and . - : [ ], enough for "localhost:8765" or
// "[::1]:8765"; any other byte, such as a space or a slash, gives an empty string.
std::string usableHost(std::string_view header)
{
    if (header.empty() || header.size() > 255)
        return {};
    for (const char c : header) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '-' || c == ':' || c == '[' ||
                        c == ']';
        if (!ok)
            return {};
    }
    return std::string(header);
}

} // namespace OpenSearchFeed
