#pragma once

#include <string>
#include <string_view>
#include <vector>

class SuggestionIndex;

// The server as an OpenSearch suggestion feed, so that any program that asks
// sites' feeds (pelikard-cli source add among them) finds and asks it: the
// description the home page links to and the suggestions array.
namespace OpenSearchFeed
{

inline constexpr std::string_view suggestPath = "/suggest";
inline constexpr std::string_view descriptionPath = "/opensearch.xml";
inline constexpr std::string_view suggestionsType = "application/x-suggestions+json";
inline constexpr std::string_view descriptionType = "application/opensearchdescription+xml";
inline constexpr std::size_t maxPhrases = 10;

// ["text",["phrase",...]]: the phrases that start with the text (ASCII
// letters in any case), most searched first.
std::string suggestions(const SuggestionIndex& index, std::string_view text);
// The description, its template on http://host/ ("HOST:PORT").
std::string description(std::string_view host);
// The Host header when it is a plain host[:port], else empty.
std::string usableHost(std::string_view header);
std::string jsonString(std::string_view utf8);

} // namespace OpenSearchFeed
