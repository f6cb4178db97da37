/*
 * Streams spaces through zlib's deflate into a file, one 1 MiB piece of input and 64 KiB of output
 * at a time, so memory stays small whatever the count.
 */
#include "DeflateBomb.h"

#include <algorithm>
#include <cstdio>
#include <vector>
#include <zlib.h>

bool writeDeflatedSpaces(const std::string& path, long long spaces)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_COMPRESSION) != Z_OK) {
        std::fclose(file);
        return false;
    }
    std::vector<unsigned char> in(1 << 20, ' '), out(1 << 16);
    bool ok = true;
    int flush = Z_NO_FLUSH;
    while (ok && flush != Z_FINISH) {
        const long long piece = std::min(spaces, static_cast<long long>(in.size()));
        spaces -= piece;
        // Only the last piece asks for Z_FINISH: 2.5 MiB of spaces go as 1 MiB, 1 MiB, then 0.5
        // MiB with Z_FINISH; with zero spaces the first round finishes an empty stream.
        flush = spaces == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = in.data();
        stream.avail_in = uInt(piece);
        do {
            stream.next_out = out.data();
            stream.avail_out = uInt(out.size());
            deflate(&stream, flush);
            const size_t made = out.size() - stream.avail_out;
            ok = ok && std::fwrite(out.data(), 1, made, file) == made;
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return std::fclose(file) == 0 && ok;
}
