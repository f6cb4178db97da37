#pragma once

#include <cstddef>
#include <cstdint>

// An upper estimate of the work an HTML5 tree builder does on a page: for every
// start tag, the depth of the open elements it is checked against. Deep,
// unclosed nesting makes that work grow with the square of the page; a page
// whose estimate passes the budget is refused before it is parsed.
namespace MarkupBudget
{

// Enough for any real page many times over; reading it takes well under a second.
inline constexpr std::uint64_t maxTreeWork = 60'000'000;

// Stops counting as soon as the estimate exceeds limit.
std::uint64_t estimateTreeWork(const char* data, std::size_t size,
                               std::uint64_t limit = maxTreeWork);

} // namespace MarkupBudget
