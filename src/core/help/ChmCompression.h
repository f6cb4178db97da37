#pragma once

#include "core/help/ChmDirectory.h"

#include <vector>

class QIODevice;

// A check of what chmlib sets its decompression up from. It divides by the
// window and reset sizes of the control data and sizes its buffers from the
// reset table's block length, all unchecked, and it does so even after
// failing to read the control data; a file passes only when each copy of
// both objects can be read and holds values the decompressor can work with.
namespace ChmCompression
{

// `dataAt` is where the objects of the uncompressed section begin.
bool isSound(QIODevice& file, std::uint64_t dataAt,
             const std::vector<ChmDirectory::Entry>& controlData,
             const std::vector<ChmDirectory::Entry>& resetTables);

} // namespace ChmCompression
