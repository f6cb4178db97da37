/*
 * Turns one parsed HTTP request into a response without touching sockets. respond checks the size
 * limits first, then the method, then routes by path to the suggestion page, the OpenSearch
 * suggestion answer or description, the home page or advertiser pages, with 404 for the rest. The
 * index is held by reference, so it must outlive the site. Terms from the query string are
 * length-checked before cleanUtf8 and before any search.
 */
#include "SuggestionSite.h"

#include "OpenSearchFeed.h"
#include "RequestTarget.h"
#include "ServerLimits.h"
#include "SitePages.h"
#include "SuggestionIndex.h"
#include "Utf8Text.h"

#include <string>
#include <utility>

namespace
{

constexpr std::string_view pageType = "text/html; charset=utf-8";

// Rebuilds the request line's length from its three parts plus the two separating spaces: "GET /
// HTTP/1.1" gives 3+1+1+1+8 = 14.
std::size_t requestLineBytes(const HttpRequest& request)
{
    return request.method.size() + 1 + request.target.size() + 1 + request.version.size();
}

// Adds Connection: close, asking the client to end the connection after this response.
HttpResponse closing(HttpResponse response)
{
    response.headers.emplace_back("Connection", "close");
    return response;
}

} // namespace

SuggestionSite::SuggestionSite(const SuggestionIndex& index, std::size_t related,
                               std::string address)
    : m_index(index), m_related(related), m_address(std::move(address))
{
}

HttpResponse SuggestionSite::errorPage(int status, std::string_view text)
{
    HttpResponse response;
    response.status = status;
    response.contentType = pageType;
    response.body = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" +
                    std::to_string(status) + "</title></head><body><p>" +
                    SuggestionIndex::escapeHtml(text) + "</p></body></html>\n";
    return response;
}

HttpResponse SuggestionSite::respond(const HttpRequest& request) const
{
    // A client that sends more than any browser would is not kept.
    if (requestLineBytes(request) > ServerLimits::requestLineBytes)
        return closing(errorPage(414, "The request line is too long."));
    if (request.headBytes > ServerLimits::headBytes ||
        request.headers.size() > ServerLimits::headerCount)
        return closing(errorPage(431, "The request head is too large."));
    // HEAD takes the same routes as GET; any other method gets 405 with an Allow header naming
    // both, and its connection is not marked for closing.
    if (request.method != "GET" && request.method != "HEAD") {
        HttpResponse response = errorPage(405, "Only GET is answered here.");
        response.headers.emplace_back("Allow", "GET, HEAD");
        return response;
    }
    // The first fixed path equal to the one taken from the target wins.
    const std::string path = RequestTarget::path(request.target);
    if (path == SuggestionIndex::path)
        return suggestions(request);
    if (path == OpenSearchFeed::suggestPath)
        return feedAnswer(request);
    if (path == OpenSearchFeed::descriptionPath)
        return feedDescription(request);
    if (path == SitePages::homePath)
        return page(SitePages::home(m_index.size()));
    if (SitePages::isAdvertiserPath(path))
        return page(SitePages::advertiser(path));
    return errorPage(404, "No such page.");
}

HttpResponse SuggestionSite::page(std::string body)
{
    HttpResponse response;
    response.contentType = pageType;
    response.body = std::move(body);
    return response;
}

HttpResponse SuggestionSite::feedAnswer(const HttpRequest& request) const
{
    const std::optional<std::string> raw = RequestTarget::queryValue(request.target, "q");
    if (!raw)
        return errorPage(400, "The request names no text (q).");
    if (raw->size() > ServerLimits::termBytes)
        return errorPage(414, "The text is too long.");
    HttpResponse response;
    response.contentType = OpenSearchFeed::suggestionsType;
    response.body = OpenSearchFeed::suggestions(m_index, cleanUtf8(*raw));
    return response;
}

HttpResponse SuggestionSite::feedDescription(const HttpRequest& request) const
{
    std::string host;
    for (const auto& [name, value] : request.headers) {
        // Matches the name "Host" in any ASCII case by setting bit 0x20 on each byte; with several
        // Host headers, the last one decides.
        if (name.size() == 4 && (name[0] | 0x20) == 'h' && (name[1] | 0x20) == 'o' &&
            (name[2] | 0x20) == 's' && (name[3] | 0x20) == 't')
            host = OpenSearchFeed::usableHost(value);
    }
    HttpResponse response;
    response.contentType = OpenSearchFeed::descriptionType;
    // Without a usable Host the description names the address the server was started with.
    response.body = OpenSearchFeed::description(host.empty() ? m_address : host);
    return response;
}

HttpResponse SuggestionSite::suggestions(const HttpRequest& request) const
{
    const std::optional<std::string> raw = RequestTarget::queryValue(request.target, "term");
    if (!raw)
        return errorPage(400, "The request names no term.");
    if (raw->size() > ServerLimits::termBytes)
        return errorPage(414, "The term is too long.");
    const std::string term = cleanUtf8(*raw);
    // Refuses a term made only of spaces, tabs, CR and LF, and one left empty after cleaning.
    if (term.find_first_not_of(" \t\r\n") == std::string::npos)
        return errorPage(400, "The term is empty.");
    HttpResponse response;
    response.contentType = pageType;
    response.body = SuggestionIndex::page(term, m_index.query(term, m_related));
    return response;
}
