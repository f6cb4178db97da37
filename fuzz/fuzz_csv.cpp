// CSV and TSV reading: any bytes in, grid lines or a refusal out, never a
// crash. What a read gives is written and read back unchanged, except that
// TSV has no way to write a tab or a line break inside a field. Quoted rows
// read the same as when the CSV library reads every line.
#include "core/results/CsvFile.h"
#include "core/results/TableRows.h"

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

// Every cell and row end, in order.
class Record final : public TableRows::Sink
{
public:
    void cell(int column, QByteArrayView bytes) override
    {
        m_record += QByteArray::number(column) + ':';
        m_record += bytes;
        m_record += '\0';
    }
    void rowEnd() override { m_record += "\n\0"; }
    void rowsRefused(qsizetype at, qsizetype rows) override
    {
        m_record += "refused " + QByteArray::number(at) + ' ' + QByteArray::number(rows) + '\n';
    }
    const QByteArray& record() const { return m_record; }

private:
    QByteArray m_record;
};

void sameAsTheLibrary(QByteArrayView text)
{
    if (text.isEmpty())
        return;
    const char delimiter = ",\t;"[static_cast<unsigned char>(text[0]) % 3];
    Record mixed;
    Record library;
    QString problem;
    if (!TableRows::read(text, delimiter, true, mixed, &problem) ||
        !TableRows::readWithLibraryOnly(text, delimiter, library, &problem) ||
        mixed.record() != library.record())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    sameAsTheLibrary(bytes);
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
