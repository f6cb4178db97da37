#pragma once

#include "HttpMessage.h"

#include <string>
#include <string_view>

class SuggestionIndex;

// What the server answers to a request whose head has been read: the suggestion
// pages, the home and advertiser pages, and the refusals (sizes, methods,
// addresses, terms). No sockets, so any request can be tried on it.
class SuggestionSite
{
public:
    // `address` (HOST:PORT) is where the server listens: the feed's address
    // for a request that names no usable Host.
    SuggestionSite(const SuggestionIndex& index, std::size_t related, std::string address = {});

    HttpResponse respond(const HttpRequest& request) const;

    static HttpResponse errorPage(int status, std::string_view text);

private:
    HttpResponse suggestions(const HttpRequest& request) const;
    HttpResponse feedAnswer(const HttpRequest& request) const;
    HttpResponse feedDescription(const HttpRequest& request) const;
    static HttpResponse page(std::string body);

    const SuggestionIndex& m_index;
    std::size_t m_related;
    std::string m_address;
};
