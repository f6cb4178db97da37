// Raw results file reading: any bytes in, grid lines out. Reading never fails,
// and what it gives is written and read back unchanged. Reading rows gives the
// same lines, each cut at its first "=", and saving the rows as read (the
// grid's own path) writes the same bytes as saving their lines.
#include "core/results/GridLine.h"
#include "core/results/GridRows.h"
#include "core/results/RawFile.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = RawFile::split(bytes);
    for (const QString& line : lines) {
        if (line.contains(u'\r') || line.contains(u'\n') || line.contains(QChar(0)))
            std::abort();
    }
    // The one exception: a first line that begins with U+FEFF reads back as a
    // byte-order mark, which reading drops.
    const bool markFirst = !lines.isEmpty() && lines.first().startsWith(QChar(0xfeff));
    if (!markFirst && RawFile::split(RawFile::join(lines)) != lines)
        std::abort();

    // Lines read whole and rows read in cells are the same lines.
    const GridRows rows = RawFile::splitRows(bytes);
    if (rows.lines() != lines)
        std::abort();
    // Each row's cells are its line cut at the first "=".
    for (qsizetype r = 0; r < rows.size(); ++r) {
        if (rows.weightCell(r) != GridLine::weight(lines.at(r)) ||
            rows.phraseCell(r) != GridLine::phrase(lines.at(r)))
            std::abort();
    }
    QByteArray fromRows;
    QBuffer sink(&fromRows);
    sink.open(QIODevice::WriteOnly);
    if (!RawFile::encode(rows, sink).ok() || fromRows != RawFile::join(lines))
        std::abort();
    return 0;
}
