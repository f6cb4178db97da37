#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The keyword data the suggestion server answers from, and the pages it answers with.
class SuggestionIndex
{
public:
    struct Keyword {
        std::string phrase;
        std::string folded;
        long long count;
    };
    struct Answer {
        std::vector<const Keyword*> suggestions;
        std::vector<const Keyword*> related;
    };

    static constexpr std::size_t maxSuggestions = 100;
    static constexpr std::size_t maxRelated = 10;
    // A longer phrase is no search term; one in the data is skipped, so that a
    // page of 100 of them stays small.
    static constexpr std::size_t maxPhraseBytes = 1024;
    // A page stops taking rows and links before it reaches this many bytes.
    static constexpr std::size_t maxPageBytes = 1024 * 1024;
    static constexpr std::string_view path = "/d/searchinventory/suggestion/";

    // Reads phrase<TAB>count lines; blank lines and lines starting with '#' are
    // skipped, and so are malformed ones and those whose phrase is longer than
    // maxPhraseBytes, which are counted apart. Bytes that are not UTF-8 become
    // U+FFFD and NUL bytes are dropped.
    static SuggestionIndex read(std::istream& in, std::size_t* malformed = nullptr,
                                std::size_t* tooLong = nullptr);

    // Phrases already read (clean UTF-8, trimmed, not empty, at most
    // maxPhraseBytes) with their counts.
    static SuggestionIndex of(std::vector<std::pair<std::string, long long>> phrases);

    std::size_t size() const { return m_keywords.size(); }

    // Phrases holding every word of the term (ASCII letters in any case), most
    // searched first, then in alphabetical order, at most maxSuggestions; the
    // related terms are the first of those phrases other than the term itself.
    Answer query(std::string_view term, std::size_t related = maxRelated) const;
    // The phrases that start with the text (ASCII letters in any case), most
    // searched first, then in alphabetical order, at most n.
    std::vector<const Keyword*> startingWith(std::string_view text, std::size_t n) const;

    // The result page; rows and links that would take it to maxPageBytes are left
    // out, related links first (the server's terms are short enough for the rest).
    static std::string page(std::string_view term, const Answer& answer);
    static std::string suggestionAddress(std::string_view term);
    static std::string escapeHtml(std::string_view text);
    static std::string percentEncode(std::string_view text);
    static std::string fold(std::string_view text);

private:
    void sort();

    std::vector<Keyword> m_keywords;
};
