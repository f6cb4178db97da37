#pragma once

#include <string>
#include <string_view>

// Text from outside (a term in an address, a phrase in a data file) made fit for
// a UTF-8 page: each ill-formed sequence becomes U+FFFD, NUL bytes are dropped.
std::string cleanUtf8(std::string_view bytes);
