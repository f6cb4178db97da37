#pragma once

#include <cstddef>
#include <cstdint>

// What a page will cost before it is parsed, from one quick pass over its
// markup: how many elements and pieces of text the tree will hold, and upper
// estimates of the work an HTML5 tree builder does on it: for every tag, the
// depth of the open elements it is checked against, and for every attribute,
// the attributes of its tag before it (each name is checked against those).
// Deep, unclosed nesting and tags with thousands of attributes make that work
// grow with the square of the page. A page past any of the budgets is refused
// before it is parsed.
namespace MarkupBudget
{

// Enough for any real page many times over; reading it takes well under a second.
inline constexpr std::uint64_t maxTreeWork = 60'000'000;
inline constexpr std::uint64_t maxAttributeWork = 60'000'000;
// A suggestion page of 10,000 phrases has about 32,000 of each; this many
// keep the parsed tree near 100 MB.
inline constexpr std::uint64_t maxElements = 250'000;
inline constexpr std::uint64_t maxTexts = 250'000;

struct Tally {
    std::uint64_t treeWork = 0;
    std::uint64_t attributeWork = 0;
    // Start tags, and runs of text, comments and declarations between them.
    std::uint64_t elements = 0;
    std::uint64_t texts = 0;
};

// Stops counting as soon as any count passes its budget.
Tally measure(const char* data, std::size_t size);

} // namespace MarkupBudget
