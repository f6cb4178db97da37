#pragma once

#include "core/help/ChmDirectory.h"

class QIODevice;

// A check of what chmlib sets its decompression up from. It divides by the
// window and reset sizes of the control data and sizes its buffers from the
// reset table's block length, all unchecked, and it does so even after
// failing to read the control data; it reads each compressed block whole into
// a buffer of one block and the LZX worst case expansion, however long the
// reset table says the block is; and it takes any object outside the
// uncompressed section for a compressed one, even the control data it reads
// before its decompression is set up. A file passes only when each copy of
// these objects lies in the uncompressed section, can be read and holds values
// the decompressor can work with, and the reset table covers every compressed
// object.
namespace ChmCompression
{

// Empty when sound, otherwise what is wrong. `dataAt` is where the objects
// of the uncompressed section begin.
QString fault(QIODevice& file, std::uint64_t dataAt, const ChmDirectory::Listing& listing);

} // namespace ChmCompression
