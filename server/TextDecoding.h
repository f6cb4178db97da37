#pragma once

#include <string>
#include <string_view>

// A data file's bytes as UTF-8, by its byte order mark: UTF-8 (mark dropped),
// UTF-16 LE or BE (Google Keyword Planner exports UTF-16 LE), else taken as
// UTF-8. Ill-formed UTF-16 becomes U+FFFD; UTF-8 is cleaned later, with the phrases.
std::string decodeText(std::string_view bytes);
