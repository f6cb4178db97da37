#include "core/help/ChmCompression.h"

#include <QByteArray>
#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <optional>

using ChmDirectory::Entry;

namespace
{

// The two lengths of control data chmlib reads, and the part of the reset table it reads.
constexpr std::uint64_t controlDataLength = 0x18;
constexpr std::uint64_t longControlDataLength = 0x1c;
constexpr std::uint64_t resetTableLength = 0x28;
// Window sizes of the LZX decompressor: 2^15 to 2^21 bytes.
constexpr int smallestWindowBits = 15;
constexpr int largestWindowBits = 21;
// The most LZX can grow a block by, and so what chmlib adds to a block's
// length for the buffer it reads a compressed block into.
constexpr std::uint64_t worstExpansion = 6144;

std::uint32_t u32(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<std::uint32_t>(bytes.constData() + at);
}

std::uint64_t u64(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<std::uint64_t>(bytes.constData() + at);
}

// `count` bytes of an uncompressed object from `offset`, where chmlib reads them.
bool objectBytes(QIODevice& file, std::uint64_t dataAt, const Entry& entry, std::uint64_t offset,
                 std::uint64_t count, QByteArray& bytes)
{
    if (entry.section != ChmDirectory::uncompressedSection || offset > entry.length ||
        entry.length - offset < count)
        return false;
    const std::uint64_t at = dataAt + entry.start + offset;
    const auto size = std::uint64_t(file.size());
    if (at > size || size - at < count || !file.seek(qint64(at)))
        return false;
    bytes = file.read(qint64(count));
    return bytes.size() == qsizetype(count);
}

// Returns the window size, or 0 when chmlib could not work with the control data.
std::uint32_t windowOf(QIODevice& file, std::uint64_t dataAt, const Entry& entry)
{
    QByteArray data;
    if ((entry.length != controlDataLength && entry.length != longControlDataLength) ||
        !objectBytes(file, dataAt, entry, 0, entry.length, data) || data.mid(4, 4) != "LZXC")
        return 0;
    // Fields as chmlib keeps them: 32-bit, scaled by 0x8000 in version 2.
    std::uint32_t resetInterval = u32(data, 12);
    std::uint32_t windowSize = u32(data, 16);
    const std::uint32_t windowsPerReset = u32(data, 20);
    if (u32(data, 8) == 2) {
        resetInterval *= 0x8000u;
        windowSize *= 0x8000u;
    }
    const std::uint32_t halfWindow = windowSize / 2;
    if (halfWindow == 0 || resetInterval == 0 || resetInterval % halfWindow != 0)
        return 0;
    if (std::uint32_t(resetInterval / halfWindow * windowsPerReset) == 0)
        return 0; // the count of blocks between resets, a divisor when reading
    // The decompressor's window is the size's lowest bit; a block longer than
    // that would be copied out from before the window.
    if (!std::has_single_bit(windowSize))
        return 0;
    const int bits = std::countr_zero(windowSize);
    if (bits < smallestWindowBits || bits > largestWindowBits)
        return 0;
    return windowSize;
}

// Returns how many bytes the reset table's blocks decompress to, or nothing
// when a block could overrun chmlib's buffers.
std::optional<std::uint64_t> blocksOf(QIODevice& file, std::uint64_t dataAt, const Entry& entry,
                                      std::uint32_t smallestWindow)
{
    QByteArray table;
    if (!objectBytes(file, dataAt, entry, 0, resetTableLength, table) || u32(table, 0) != 2)
        return std::nullopt;
    const std::uint32_t count = u32(table, 4);
    const std::uint32_t entriesAt = u32(table, 12);
    const std::uint64_t compressedLength = u64(table, 24);
    // Each block decompresses into a buffer of this length, through the window.
    const std::uint64_t blockLength = u64(table, 32);
    if (blockLength == 0 || blockLength > smallestWindow)
        return std::nullopt;
    QByteArray starts;
    if (!objectBytes(file, dataAt, entry, entriesAt, std::uint64_t(count) * 8, starts))
        return std::nullopt;
    // Block n spans from its start to the next one's, the last to the end of
    // the compressed data; chmlib takes the difference as it comes, wrapped
    // around when the next start is smaller.
    for (std::uint32_t n = 0; n < count; ++n) {
        const std::uint64_t end =
            n + 1 < count ? u64(starts, qsizetype(n + 1) * 8) : compressedLength;
        if (end - u64(starts, qsizetype(n) * 8) > blockLength + worstExpansion)
            return std::nullopt;
    }
    return std::uint64_t(count) * blockLength;
}

} // namespace

QString ChmCompression::fault(QIODevice& file, std::uint64_t dataAt,
                              const ChmDirectory::Listing& listing)
{
    const QString unsoundSettings = QStringLiteral("its compression settings are unsound");
    for (const Entry& entry : listing.content) {
        if (entry.section != ChmDirectory::uncompressedSection)
            return unsoundSettings;
    }
    std::uint32_t smallestWindow = ~std::uint32_t(0);
    for (const Entry& entry : listing.controlData) {
        const std::uint32_t window = windowOf(file, dataAt, entry);
        if (window == 0)
            return unsoundSettings;
        smallestWindow = std::min(smallestWindow, window);
    }
    if (listing.controlData.empty())
        smallestWindow = 0;
    // What every reset table covers; chmlib reads past a table for any block beyond it.
    std::uint64_t covered = listing.resetTables.empty() ? 0 : ~std::uint64_t(0);
    for (const Entry& entry : listing.resetTables) {
        const std::optional<std::uint64_t> blocks = blocksOf(file, dataAt, entry, smallestWindow);
        if (!blocks)
            return QStringLiteral("its compressed blocks are unsound");
        covered = std::min(covered, *blocks);
    }
    if (listing.compressedEnd > covered)
        return QStringLiteral("its compressed pages lie past its blocks");
    return {};
}
