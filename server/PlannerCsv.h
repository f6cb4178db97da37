#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A keyword planner's export: a table with a header row naming the phrase
// column (Keyword, Search term, Phrase) and the count column (Avg. monthly
// searches, Searches, Search volume, Volume, Count), in any case, fields split
// by comma, tab or semicolon, quoted as RFC 4180 says. Lines before the header
// (a report's title and date range) are passed over. The text is UTF-8.
namespace PlannerCsv
{

struct Header {
    char delimiter = ',';
    // Where the first row after the header starts.
    std::size_t dataOffset = 0;
    std::size_t phraseColumn = 0;
    std::optional<std::size_t> countColumn;
};

// The first of the leading lines that names a phrase column, preferring a
// delimiter that also gives a count column.
std::optional<Header> findHeader(std::string_view text);

struct Rows {
    std::vector<std::pair<std::string, long long>> phrases;
    // Rows without a phrase or a readable count; blank rows are not counted.
    std::size_t malformed = 0;
    // Rows whose phrase is longer than SuggestionIndex::maxPhraseBytes.
    std::size_t tooLong = 0;
};
Rows read(std::string_view text, const Header& header);

// A count as planners write it: "1,000", "1 000", "1.5K", "2M"; a range
// ("1K – 10K", "10-100") reads as its lower bound.
std::optional<long long> count(std::string_view field);

// Calls row with the fields of each record from text on, as RFC 4180 reads them
// (quoted fields may hold the delimiter, doubled quotes and line breaks).
void forEachRecord(std::string_view text, char delimiter,
                   const std::function<void(const std::vector<std::string>&)>& row);

} // namespace PlannerCsv
