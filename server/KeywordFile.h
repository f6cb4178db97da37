#pragma once

#include "SuggestionIndex.h"

#include <filesystem>
#include <string>
#include <string_view>

// The server's data file (--data), either of two kinds, told apart by content:
// - a keyword planner's export (see PlannerCsv), when one of its first lines is
//   a header naming a phrase column and a count column, whatever the file's name
//   (Google's ".csv" exports are tab-separated UTF-16); a name ending in .csv
//   always means one, so a header missing there is an error, not an empty list;
// - otherwise phrase<TAB>count lines (see SuggestionIndex::read).
// Either may be UTF-8, with or without a byte order mark, or UTF-16 with one.
namespace KeywordFile
{

struct Contents {
    SuggestionIndex index;
    // Rows or lines that could not be read, and those whose phrase is too long
    // to serve (SuggestionIndex::maxPhraseBytes); never fatal.
    std::size_t malformed = 0;
    std::size_t tooLong = 0;
    bool planner = false;
    // When not empty nothing could be served from the file: why.
    std::string error;
};

Contents parse(std::string_view bytes, const std::filesystem::path& name);

} // namespace KeywordFile
