#pragma once

#include "HttpMessage.h"

#include <string>

// One line per request for --verbose: method, address, status, body bytes and
// the time taken to answer, e.g. "GET /?a=1 200 1234 B 0.12 ms". Bytes that are
// not printable ASCII are written \xNN, so no client can forge or break lines;
// a long address is cut.
namespace RequestLog
{

std::string line(const HttpRequest& request, const HttpResponse& response, double milliseconds);

} // namespace RequestLog
