// The server's data file as a keyword planner export or phrase<TAB>count lines
// (--data): any bytes in, in any encoding the reading knows. The first byte picks
// the file's name (.csv or not). Nothing may crash; every phrase kept is clean
// UTF-8 without NUL or line break, every count is a count, and a failure says why.
#include "KeywordFile.h"
#include "PlannerCsv.h"
#include "Utf8Text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const char* name = data[0] & 1 ? "export.csv" : "keywords.tsv";
    const KeywordFile::Contents contents = KeywordFile::parse(bytes, name);
    if (!contents.error.empty() && contents.index.size() != 0)
        std::abort();
    if (contents.error.empty() && contents.index.size() == 0)
        std::abort();
    // Each phrase or row takes at least a byte of the file, UTF-16 at most doubles.
    if (contents.index.size() + contents.malformed > 2 * size)
        std::abort();
    for (const SuggestionIndex::Keyword* keyword : contents.index.query("e", 1000).suggestions) {
        const std::string& phrase = keyword->phrase;
        if (phrase.empty() || keyword->count < 0 || phrase.find('\0') != std::string::npos ||
            phrase.find('\n') != std::string::npos || cleanUtf8(phrase) != phrase)
            std::abort();
    }
    const std::optional<long long> count = PlannerCsv::count(bytes.substr(0, 64));
    if (count && *count < 0)
        std::abort();
    return 0;
}
