#pragma once

#include <cstddef>

// What one client may ask of the server. A slow or greedy client gets closed
// or refused long before it holds up others or fills memory.
namespace ServerLimits
{

// Longest request line (method, address, version) before 414.
inline constexpr std::size_t requestLineBytes = 8 * 1024;
// Largest request head, and most header lines, before 431.
inline constexpr std::size_t headBytes = 32 * 1024;
inline constexpr std::size_t headerCount = 100;
// Longest term, once decoded, before 414.
inline constexpr std::size_t termBytes = 256;

// A connection that has not sent a whole request head this long after it opened
// (or after its last answer) is closed.
inline constexpr unsigned headSeconds = 10;
// A connection that sends or takes nothing this long is closed; this is also how
// long an idle kept-alive connection stays open.
inline constexpr unsigned idleSeconds = 5;

// Connections served at once; more wait in the listen queue, unless one of those
// open owes a request head: the one that has owed it longest is then closed to
// make room. Each may hold at most connectionMemory bytes of its head, which
// bounds the server's memory.
inline constexpr unsigned connections = 1000;
inline constexpr std::size_t connectionMemory = headBytes + 8 * 1024;

} // namespace ServerLimits
