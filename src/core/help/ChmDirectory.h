#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class QIODevice;

// A check of a help file before chmlib reads it. chmlib follows the
// directory's chunk numbers as they stand, so a chunk that leads back to
// itself would keep it looking up a name forever, and it allocates a chunk's
// size unchecked. A file that passes has sound headers, a sensible chunk size,
// no chunk reachable twice and no entry without a name or in a section other
// than the two a help file has, so every walk chmlib makes ends; and the
// objects chmlib sets its decompression up from pass ChmCompression's check.
namespace ChmDirectory
{

// Chunks of real files are 4 KB; this leaves room without letting a header
// ask for gigabytes.
inline constexpr unsigned maxChunkSize = 1u << 20;

// The sections objects are stored in.
inline constexpr std::uint64_t uncompressedSection = 0;
inline constexpr std::uint64_t compressedSection = 1;

// An object of the archive as a directory entry lists it.
struct Entry {
    std::uint64_t section = 0;
    std::uint64_t start = 0;
    std::uint64_t length = 0;
};

// What the directory lists that decompression depends on. Every entry of
// each name is kept, wherever it is: which one chmlib's lookup finds depends
// on name comparisons best not second-guessed.
struct Listing {
    std::vector<Entry> controlData;
    std::vector<Entry> resetTables;
    std::vector<Entry> content;
    // Where the furthest object of the compressed section ends.
    std::uint64_t compressedEnd = 0;
};

// Empty when chmlib can read the file safely; otherwise what is wrong with
// it, to follow "it is damaged".
QString fault(QIODevice& file);

} // namespace ChmDirectory
