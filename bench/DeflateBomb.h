#pragma once

#include <string>

// Writes to path a zlib stream (what Content-Encoding: deflate carries) of the
// given number of spaces, made a piece at a time so the spaces never sit in
// memory whole; false when the file cannot be written.
bool writeDeflatedSpaces(const std::string& path, long long spaces);
