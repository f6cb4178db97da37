// The suggestion server's keyword file (--data): any bytes in. The first line
// stands for a term asked of what was read. Nothing may crash; every phrase
// kept is clean UTF-8 without NUL, answers keep their order and their caps,
// and the page is clean UTF-8 too.
#include "SuggestionIndex.h"
#include "Utf8Text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace
{

void check(const SuggestionIndex::Keyword* keyword)
{
    const std::string& phrase = keyword->phrase;
    if (phrase.empty() || keyword->count < 0 || phrase.find('\0') != std::string::npos ||
        phrase.find('\n') != std::string::npos || cleanUtf8(phrase) != phrase)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = bytes.find('\n');
    const std::string term = cleanUtf8(bytes.substr(0, newline));
    std::istringstream in(newline == std::string::npos ? std::string() : bytes.substr(newline + 1));
    std::size_t malformed = 0;
    const SuggestionIndex index = SuggestionIndex::read(in, &malformed);
    if (index.size() + malformed > size)
        std::abort();

    const SuggestionIndex::Answer answer = index.query(term);
    if (answer.suggestions.size() > SuggestionIndex::maxSuggestions ||
        answer.related.size() > SuggestionIndex::maxRelated)
        std::abort();
    for (std::size_t i = 0; i < answer.suggestions.size(); ++i) {
        check(answer.suggestions[i]);
        if (i > 0 && answer.suggestions[i - 1]->count < answer.suggestions[i]->count)
            std::abort();
    }
    for (const SuggestionIndex::Keyword* keyword : answer.related)
        check(keyword);
    const std::string page = SuggestionIndex::page(term, answer);
    if (page.find('\0') != std::string::npos || cleanUtf8(page) != page)
        std::abort();
    return 0;
}
