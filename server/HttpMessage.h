#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// One request as the server sees it once its head is in, and the answer to it.
// Neither knows about sockets, so the answering can be tried on any bytes.
struct HttpRequest {
    std::string method;
    // As sent: the path, then '?' and the query, still percent-encoded.
    std::string target;
    std::string version;
    std::vector<std::pair<std::string, std::string>> headers;
    // The whole head as received, request line and final empty line included.
    std::size_t headBytes = 0;
};

struct HttpResponse {
    int status = 200;
    std::string contentType;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};
