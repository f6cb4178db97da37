// CSV and TSV reading: any bytes in, grid lines or a refusal out, never a
// crash. What a read gives is written and read back unchanged, except that
// TSV has no way to write a tab or a line break inside a field.
#include "core/results/CsvFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
bool fitsTsv(const QStringList& lines)
{
    for (const QString& line : lines) {
        if (line.contains(u'\t') || line.contains(u'\r') || line.contains(u'\n'))
            return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const CsvFile::Dialect dialect : {CsvFile::Dialect::Csv, CsvFile::Dialect::Tsv}) {
        QString problem;
        const auto lines = CsvFile::parse(dialect, bytes, &problem);
        if (!lines) {
            if (problem.isEmpty())
                std::abort();
            continue;
        }
        for (const QString& line : *lines) {
            if (line.contains(QChar(0)) || !line.contains(u'='))
                std::abort();
        }
        if (dialect == CsvFile::Dialect::Tsv && !fitsTsv(*lines))
            continue;
        const auto back = CsvFile::parse(dialect, CsvFile::join(dialect, *lines), &problem);
        if (!back || *back != *lines)
            std::abort();
    }
    return 0;
}
