/*
 * Builds an in-memory list of keywords with search counts, either from phrase<TAB>count text or
 * from ready pairs, and answers prefix and all-words searches over it, then renders an answer as
 * an HTML page. Both builders fill m_keywords and then call sort, so every search walks the list
 * in rank order and can stop as soon as it has enough. Matching uses the folded copy kept in each
 * Keyword, and the search text is folded the same way, so only ASCII letter case is ignored. An
 * Answer holds pointers into m_keywords, so it is usable only while the index lives unchanged.
 */
#include "SuggestionIndex.h"

#include "Utf8Text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <utility>

namespace
{

// Splits text at runs of whitespace; leading, trailing and repeated spaces make no empty words, so
// "  a  b " gives {"a","b"} and all-space text gives none.
std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        std::size_t end = i;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])))
            ++end;
        if (end > i)
            out.push_back(text.substr(i, end - i));
        i = end;
    }
    return out;
}

std::string_view trim(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

} // namespace

// Lowers only the bytes A to Z and keeps every other byte, UTF-8 sequences included, so the folded
// string is exactly as long as the input.
std::string SuggestionIndex::fold(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return out;
}

SuggestionIndex SuggestionIndex::read(std::istream& in, std::size_t* malformed,
                                      std::size_t* tooLong)
{
    SuggestionIndex index;
    std::size_t bad = 0;
    std::size_t overLong = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Blank lines and lines whose first byte is '#' are neither kept nor counted; a '#' after
        // leading spaces does not make a comment.
        if (trim(line).empty() || line.front() == '#')
            continue;
        // The last tab splits the line, so a phrase may itself hold tabs: "a\tb\t7" gives phrase
        // "a\tb" and count 7. A line with no tab keeps count -1 and an empty phrase, and is
        // counted as malformed.
        const std::size_t tab = line.rfind('\t');
        long long count = -1;
        if (tab != std::string::npos) {
            const std::string_view number = trim(std::string_view(line).substr(tab + 1));
            const auto [end, error] =
                std::from_chars(number.data(), number.data() + number.size(), count);
            // The whole trimmed field must parse: "12x" stops early and an empty or out-of-range
            // field fails, all leaving count -1; a negative number parses but is refused below
            // like the others.
            if (error != std::errc() || end != number.data() + number.size())
                count = -1;
        }
        // Pages are UTF-8: a phrase's stray bytes never reach one raw.
        const std::string phrase =
            tab == std::string::npos
                ? std::string()
                : std::string(trim(cleanUtf8(std::string_view(line).substr(0, tab))));
        if (count < 0 || phrase.empty()) {
            ++bad;
            continue;
        }
        // Checked on the cleaned phrase, so each replacement character counts as three bytes; such
        // lines go to the tooLong count, not the malformed one.
        if (phrase.size() > maxPhraseBytes) {
            ++overLong;
            continue;
        }
        index.m_keywords.push_back({phrase, fold(phrase), count});
    }
    // Sorting once here is what lets startingWith and query stop early.
    index.sort();
    if (malformed)
        *malformed = bad;
    if (tooLong)
        *tooLong = overLong;
    return index;
}

// Moves each phrase into its Keyword; nothing is cleaned, trimmed or checked here.
SuggestionIndex SuggestionIndex::of(std::vector<std::pair<std::string, long long>> phrases)
{
    SuggestionIndex index;
    index.m_keywords.reserve(phrases.size());
    for (auto& [phrase, count] : phrases) {
        std::string folded = fold(phrase);
        index.m_keywords.push_back({std::move(phrase), std::move(folded), count});
    }
    index.sort();
    return index;
}

void SuggestionIndex::sort()
{
    // Higher count first, equal counts by byte order of the phrase: ("b",5), ("a",5), ("c",9)
    // becomes c, a, b. Entries equal in both keep their input order because the sort is stable.
    std::stable_sort(m_keywords.begin(), m_keywords.end(), [](const Keyword& a, const Keyword& b) {
        return a.count != b.count ? a.count > b.count : a.phrase < b.phrase;
    });
}

std::vector<const SuggestionIndex::Keyword*> SuggestionIndex::startingWith(std::string_view text,
                                                                           std::size_t n) const
{
    std::vector<const Keyword*> out;
    // An empty text folds to an empty prefix, which every keyword starts with, so the first n
    // keywords by rank come back; n of 0 returns none.
    const std::string prefix = fold(text);
    for (const Keyword& keyword : m_keywords) {
        if (out.size() == n)
            break;
        // A keyword shorter than the prefix compares as different, so it never matches.
        if (keyword.folded.compare(0, prefix.size(), prefix) == 0)
            out.push_back(&keyword);
    }
    return out;
}

SuggestionIndex::Answer SuggestionIndex::query(std::string_view term, std::size_t related) const
{
    Answer answer;
    // Each folded word must appear somewhere in the keyword, as a substring and in any order: "ten
    // shoe" matches "shoes for tennis". A term with no words gets an empty answer.
    const std::vector<std::string> parts = words(fold(term));
    if (parts.empty())
        return answer;
    for (const Keyword& keyword : m_keywords) {
        if (answer.suggestions.size() == maxSuggestions && answer.related.size() == related)
            break;
        const bool all = std::all_of(parts.begin(), parts.end(), [&](const std::string& part) {
            return keyword.folded.find(part) != std::string::npos;
        });
        if (!all)
            continue;
        if (answer.suggestions.size() < maxSuggestions)
            answer.suggestions.push_back(&keyword);
        // A keyword whose words equal the term's words in order is the term itself and stays out
        // of related, though it can still be a suggestion; related is drawn from the same matches,
        // so the two lists may overlap.
        if (answer.related.size() < related && words(keyword.folded) != parts)
            answer.related.push_back(&keyword);
    }
    return answer;
}

std::string SuggestionIndex::escapeHtml(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string SuggestionIndex::percentEncode(std::string_view text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // Keeps only ASCII letters, digits and - . _ ~; every other byte, each UTF-8 byte separately,
    // becomes %XX in uppercase hex, so a space gives %20.
    for (unsigned char c : text) {
        if (std::isalnum(c) && c < 128)
            out += char(c);
        else if (c == '-' || c == '.' || c == '_' || c == '~')
            out += char(c);
        else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string SuggestionIndex::suggestionAddress(std::string_view term)
{
    // The term is percent-encoded here, and page escapes the whole address again when it goes into
    // an href.
    return std::string(path) + "?term=" + percentEncode(term) + "&mkt=us&lang=en_US";
}

std::string SuggestionIndex::page(std::string_view term, const Answer& answer)
{
    static constexpr std::string_view tableEnd = "</table>\n";
    static constexpr std::string_view relatedStart = "<h2>Related searches</h2>\n<ul>\n";
    static constexpr std::string_view relatedEnd = "</ul>\n";
    static constexpr std::string_view pageEnd = "</body></html>\n";
    // Room kept for whatever closes the page after the rows.
    static constexpr std::size_t closing =
        tableEnd.size() + relatedStart.size() + relatedEnd.size() + pageEnd.size();
    const std::string shown = escapeHtml(term);
    std::string html;
    html.reserve(512 + answer.suggestions.size() * 64);
    html += "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
            "<title>Keyword Selector Tool: " +
            shown +
            "</title></head>\n<body>\n"
            "<h1>Keyword Selector Tool</h1>\n"
            "<p>Searches done last month for <b>" +
            shown +
            "</b></p>\n"
            "<table border=\"1\" cellpadding=\"3\">\n"
            "<tr><td colspan=\"2\"><b>Count</b> / <b>Search Term</b></td></tr>\n";
    std::string links;
    // Counts both the page so far and the links gathered so far, because links join the page only
    // after the table closes.
    const auto fits = [&html, &links](const std::string& piece) {
        return html.size() + links.size() + piece.size() + closing < maxPageBytes;
    };
    for (const Keyword* keyword : answer.suggestions) {
        const std::string row = "<tr><td>" + std::to_string(keyword->count) + "</td><td>" +
                                escapeHtml(keyword->phrase) + "</td></tr>\n";
        // The first row that does not fit ends the table even if a later shorter one would fit, so
        // the rows stay a rank-ordered prefix.
        if (!fits(row))
            break;
        html += row;
    }
    html += tableEnd;
    for (const Keyword* keyword : answer.related) {
        const std::string link = "<li><a href=\"" + escapeHtml(suggestionAddress(keyword->phrase)) +
                                 "\">" + escapeHtml(keyword->phrase) + "</a></li>\n";
        if (!fits(link))
            break;
        links += link;
    }
    // The related heading and list appear only when at least one link fit.
    if (!links.empty()) {
        html += relatedStart;
        html += links;
        html += relatedEnd;
    }
    html += pageEnd;
    return html;
}
