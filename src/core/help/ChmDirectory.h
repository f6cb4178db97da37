#pragma once

class QIODevice;

// A check of a help file's directory before chmlib walks it. chmlib follows
// the directory's chunk numbers as they stand, so a chunk that leads back to
// itself would keep it looking up a name forever, and it allocates a chunk's
// size unchecked. A file that passes has sound headers, a sensible chunk size
// and no chunk reachable twice, so every walk chmlib makes ends.
namespace ChmDirectory
{

// Chunks of real files are 4 KB; this leaves room without letting a header
// ask for gigabytes.
inline constexpr unsigned maxChunkSize = 1u << 20;

bool isSound(QIODevice& file);

} // namespace ChmDirectory
