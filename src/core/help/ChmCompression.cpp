#include "core/help/ChmCompression.h"

#include <QByteArray>
#include <QIODevice>
#include <QtEndian>

#include <bit>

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

std::uint32_t u32(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<std::uint32_t>(bytes.constData() + at);
}

// The first `count` bytes of an uncompressed object, where chmlib reads them.
bool objectStart(QIODevice& file, std::uint64_t dataAt, const Entry& entry, std::uint64_t count,
                 QByteArray& bytes)
{
    if (entry.length < count)
        return false;
    const std::uint64_t at = dataAt + entry.start;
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
        !objectStart(file, dataAt, entry, entry.length, data) || data.mid(4, 4) != "LZXC")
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
    const int bits = std::countr_zero(windowSize);
    if (bits < smallestWindowBits || bits > largestWindowBits)
        return 0;
    return windowSize;
}

bool resetTableFits(QIODevice& file, std::uint64_t dataAt, const Entry& entry,
                    std::uint32_t largestWindow)
{
    QByteArray table;
    if (!objectStart(file, dataAt, entry, resetTableLength, table) || u32(table, 0) != 2)
        return false;
    // Each block decompresses into a buffer of this length, through the window.
    const auto blockLength = qFromLittleEndian<std::uint64_t>(table.constData() + 32);
    return blockLength != 0 && blockLength <= largestWindow;
}

} // namespace

bool ChmCompression::isSound(QIODevice& file, std::uint64_t dataAt,
                             const std::vector<Entry>& controlData,
                             const std::vector<Entry>& resetTables)
{
    std::uint32_t largestWindow = 0;
    for (const Entry& entry : controlData) {
        const std::uint32_t window = windowOf(file, dataAt, entry);
        if (window == 0)
            return false;
        largestWindow = std::max(largestWindow, window);
    }
    for (const Entry& entry : resetTables) {
        if (!resetTableFits(file, dataAt, entry, largestWindow))
            return false;
    }
    return true;
}
