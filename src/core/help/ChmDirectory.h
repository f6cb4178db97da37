#pragma once

#include <cstdint>

class QIODevice;

// A check of a help file before chmlib reads it. chmlib follows the
// directory's chunk numbers as they stand, so a chunk that leads back to
// itself would keep it looking up a name forever, and it allocates a chunk's
// size unchecked. A file that passes has sound headers, a sensible chunk size
// and no chunk reachable twice, so every walk chmlib makes ends; and the
// objects chmlib sets its decompression up from pass ChmCompression's check.
namespace ChmDirectory
{

// Chunks of real files are 4 KB; this leaves room without letting a header
// ask for gigabytes.
inline constexpr unsigned maxChunkSize = 1u << 20;

// An object of the archive as a directory entry lists it.
struct Entry {
    std::uint64_t section = 0;
    std::uint64_t start = 0;
    std::uint64_t length = 0;
};

bool isSound(QIODevice& file);

} // namespace ChmDirectory
