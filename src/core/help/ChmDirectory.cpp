#include "core/help/ChmDirectory.h"

#include "core/help/ChmCompression.h"

#include <QByteArray>
#include <QIODevice>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <vector>

using ChmDirectory::Entry;
using ChmDirectory::Listing;

namespace
{

// Header layouts as chmlib reads them (all little-endian).
constexpr qint64 fileHeaderLength = 0x60;
constexpr qint64 directoryHeaderLength = 0x54;
constexpr qint64 listingHeaderLength = 20; // "PMGL", free space, unknown, previous, next
constexpr qint64 indexHeaderLength = 8;    // "PMGI", free space
constexpr std::uint64_t maxNameLength = 512;
constexpr QByteArrayView contentName = "::DataSpace/Storage/MSCompressed/Content";
constexpr QByteArrayView controlDataName = "::DataSpace/Storage/MSCompressed/ControlData";
constexpr QByteArrayView resetTableName = "::DataSpace/Storage/MSCompressed/Transform/"
                                          "{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/"
                                          "InstanceData/ResetTable";

std::uint32_t u32(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<std::uint32_t>(bytes.constData() + at);
}

std::int32_t i32(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<std::int32_t>(bytes.constData() + at);
}

std::uint64_t u64(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<std::uint64_t>(bytes.constData() + at);
}

// The variable-length numbers of the directory: seven bits a byte, high bit
// set on all but the last. As chmlib reads them, without a length limit.
std::uint64_t encodedNumber(const QByteArray& bytes, qsizetype& at, bool& ok)
{
    std::uint64_t value = 0;
    while (at < bytes.size()) {
        const auto byte = std::uint8_t(bytes[at++]);
        value = (value << 7) | (byte & 0x7f);
        if (!(byte & 0x80))
            return value;
    }
    ok = false;
    return value;
}

class DirectoryWalk
{
public:
    DirectoryWalk(QIODevice& file, std::uint64_t start, std::uint32_t chunkSize)
        : m_file(file), m_start(start), m_chunkSize(chunkSize)
    {
    }

    // chmlib finds chunk n at start + n * size in 64-bit unsigned arithmetic,
    // wrap-around included; a chunk it cannot read whole ends its walk.
    bool read(std::int32_t number, QByteArray& chunk) const
    {
        const std::uint64_t at =
            m_start + std::uint64_t(std::int64_t(number)) * std::uint64_t(m_chunkSize);
        const auto end = std::uint64_t(m_file.size());
        if (at > end || end - at < m_chunkSize)
            return false;
        if (!m_file.seek(qint64(at)))
            return false;
        chunk = m_file.read(m_chunkSize);
        return chunk.size() == qsizetype(m_chunkSize);
    }

    // The name lookup: from the root down through index chunks to a listing chunk.
    bool lookupEnds(std::int32_t root)
    {
        std::vector<std::int32_t> pending{root};
        QSet<std::int32_t> seen;
        QByteArray chunk;
        while (!pending.empty()) {
            const std::int32_t number = pending.back();
            pending.pop_back();
            if (number == -1)
                continue;
            if (seen.contains(number))
                return false;
            seen.insert(number);
            if (!read(number, chunk))
                continue; // chmlib gives up there
            if (chunk.startsWith("PMGL")) {
                if (!entriesFit(chunk, listingHeaderLength, listingNumbers, nullptr))
                    return false;
            } else if (chunk.startsWith("PMGI")) {
                if (!entriesFit(chunk, indexHeaderLength, indexNumbers, &pending) ||
                    pending.size() > std::size_t(m_file.size()))
                    return false;
            }
        }
        return true;
    }

    // The listing of all entries: from the first listing chunk along the "next" links.
    bool listingEnds(std::int32_t head)
    {
        QSet<std::int32_t> seen;
        QByteArray chunk;
        for (std::int32_t number = head; number != -1;) {
            if (seen.contains(number))
                return false;
            seen.insert(number);
            if (!read(number, chunk) || !chunk.startsWith("PMGL"))
                return true;
            if (!entriesFit(chunk, listingHeaderLength, listingNumbers, nullptr))
                return false;
            number = i32(chunk, 16);
        }
        return true;
    }

private:
    // After its name, a listing entry has its section, start and length; an
    // index entry the chunk to go on with.
    static constexpr int listingNumbers = 3;
    static constexpr int indexNumbers = 1;

    // False when an entry runs past the chunk, where chmlib would read beyond
    // its buffer, or has no name, where chmlib looks at the byte before it.
    // An index chunk's children are added to `children`, all of them, since
    // which one a lookup takes depends on the name it looks for.
    bool entriesFit(const QByteArray& chunk, qsizetype headerLength, int numbers,
                    std::vector<std::int32_t>* children)
    {
        const std::uint32_t freeSpace = u32(chunk, 4);
        if (freeSpace > m_chunkSize - std::uint32_t(headerLength))
            return true; // no entries to read
        const qsizetype end = qsizetype(m_chunkSize - freeSpace);
        qsizetype at = headerLength;
        while (at < end) {
            bool ok = true;
            const std::uint64_t nameLength = encodedNumber(chunk, at, ok);
            if (!ok)
                return false;
            if (nameLength > maxNameLength)
                return true; // chmlib stops reading the chunk there
            if (nameLength == 0 || nameLength > std::uint64_t(chunk.size() - at))
                return false;
            const QByteArrayView name(chunk.constData() + at, qsizetype(nameLength));
            at += qsizetype(nameLength);
            std::uint64_t values[listingNumbers] = {};
            for (int i = 0; i < numbers; ++i) {
                values[i] = encodedNumber(chunk, at, ok);
                if (!ok)
                    return false;
                if (children)
                    children->push_back(std::int32_t(std::uint32_t(values[i])));
            }
            if (numbers == listingNumbers && !noteEntry(name, {values[0], values[1], values[2]}))
                return false;
        }
        return true;
    }

    // False for an object in neither section, which chmlib would take for a
    // compressed one, or one ending past 2^64.
    bool noteEntry(QByteArrayView name, const Entry& entry)
    {
        if (entry.section > ChmDirectory::compressedSection ||
            entry.length > ~std::uint64_t(0) - entry.start)
            return false;
        if (entry.section == ChmDirectory::compressedSection && entry.length != 0)
            m_listing.compressedEnd = std::max(m_listing.compressedEnd, entry.start + entry.length);
        if (name.compare(controlDataName, Qt::CaseInsensitive) == 0)
            m_listing.controlData.push_back(entry);
        else if (name.compare(resetTableName, Qt::CaseInsensitive) == 0)
            m_listing.resetTables.push_back(entry);
        else if (name.compare(contentName, Qt::CaseInsensitive) == 0)
            m_listing.content.push_back(entry);
        return true;
    }

public:
    Listing m_listing;

private:
    QIODevice& m_file;
    std::uint64_t m_start;
    std::uint32_t m_chunkSize;
};

} // namespace

QString ChmDirectory::fault(QIODevice& file)
{
    const QString unreadable = QStringLiteral("its headers cannot be read");
    if (!file.seek(0))
        return unreadable;
    const QByteArray header = file.read(fileHeaderLength);
    if (header.size() != fileHeaderLength || !header.startsWith("ITSF"))
        return unreadable;
    const std::int32_t version = i32(header, 4);
    const std::int32_t headerLength = i32(header, 8);
    if ((version != 2 && version != 3) || headerLength < (version == 2 ? 0x58 : 0x60))
        return unreadable;
    const std::uint64_t directoryAt = u64(header, 72);
    if (directoryAt > std::uint64_t(file.size()) || !file.seek(qint64(directoryAt)))
        return unreadable;
    const QByteArray directory = file.read(directoryHeaderLength);
    if (directory.size() != directoryHeaderLength || !directory.startsWith("ITSP") ||
        i32(directory, 4) != 1 || i32(directory, 8) != directoryHeaderLength)
        return unreadable;
    const std::uint32_t chunkSize = u32(directory, 16);
    if (chunkSize < listingHeaderLength || chunkSize > maxChunkSize)
        return QStringLiteral("its directory is unsound");
    std::int32_t root = i32(directory, 28);
    const std::int32_t head = i32(directory, 32);
    if (root <= -1)
        root = head;
    DirectoryWalk walk(file, directoryAt + std::uint64_t(directoryHeaderLength), chunkSize);
    if (!walk.lookupEnds(root) || !walk.listingEnds(head))
        return QStringLiteral("its directory is unsound");
    // Where objects of the uncompressed section start, as chmlib takes it.
    const std::uint64_t dataAt = version == 3 ? u64(header, 88) : directoryAt + u64(header, 80);
    return ChmCompression::fault(file, dataAt, walk.m_listing);
}
