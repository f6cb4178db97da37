/*
 * Turns the data file's bytes into a suggestion index. The bytes are decoded to text first, then
 * the search for a planner header, together with the file's extension, picks one of two readers:
 * PlannerCsv rows or phrase<TAB>count lines. Every outcome is returned in Contents, failures as a
 * reason in error, with the counts of malformed and overlong entries kept on either path.
 */
#include "KeywordFile.h"

#include "PlannerCsv.h"
#include "TextDecoding.h"

#include <sstream>

namespace KeywordFile
{

namespace
{

// These column lists are used only to word the error messages below.
constexpr const char* phraseColumns = "Keyword, Search term or Phrase";
constexpr const char* countColumns =
    "Avg. monthly searches, Searches, Search volume, Volume or Count";

} // namespace

Contents parse(std::string_view bytes, const std::filesystem::path& name)
{
    Contents contents;
    const std::string text = decodeText(bytes);
    // Text made only of blanks and line ends counts as empty; this returns before planner is set.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        contents.error = "is empty";
        return contents;
    }
    const bool csvName = SuggestionIndex::fold(name.extension().string()) == ".csv";
    const std::optional<PlannerCsv::Header> header = PlannerCsv::findHeader(text);
    // A header with a count column takes this path whatever the name, and a .csv name takes it
    // even without one, so a header missing or lacking a count column becomes an error here
    // instead of falling through to tab lines.
    if ((header && header->countColumn) || csvName) {
        contents.planner = true;
        if (!header) {
            contents.error =
                std::string("has no header row naming a phrase column (") + phraseColumns + ")";
            return contents;
        }
        if (!header->countColumn) {
            contents.error =
                std::string("has no header naming a count column (") + countColumns + ")";
            return contents;
        }
        PlannerCsv::Rows rows = PlannerCsv::read(text, *header);
        contents.malformed = rows.malformed;
        contents.tooLong = rows.tooLong;
        contents.index = SuggestionIndex::of(std::move(rows.phrases));
        // The malformed and tooLong counts are kept even when this error is set.
        if (contents.index.size() == 0)
            contents.error = "holds no row with a phrase and a count";
        return contents;
    }
    std::istringstream in(text);
    contents.index = SuggestionIndex::read(in, &contents.malformed, &contents.tooLong);
    if (contents.index.size() == 0)
        contents.error = std::string("holds no phrase<TAB>count line, nor a header naming a "
                                     "phrase column (") +
                         phraseColumns + ")";
    return contents;
}

} // namespace KeywordFile
