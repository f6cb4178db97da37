#pragma once

#include <optional>
#include <string>
#include <string_view>

// The address of a request (origin form: path, then '?' and a query), read as
// browsers and the program write it.
namespace RequestTarget
{

// %XX becomes its byte; a '%' not followed by two hex digits stays as it is.
// In a query '+' stands for a space.
std::string percentDecode(std::string_view text, bool plusIsSpace);

// The path, decoded.
std::string path(std::string_view target);

// The decoded value of the first key=value pair of the query with this key, if any.
std::optional<std::string> queryValue(std::string_view target, std::string_view key);

} // namespace RequestTarget
