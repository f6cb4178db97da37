/*
 * Names the output formats and produces them, either as whole bytes for a stream (encode) or as a
 * file (write). CSV, TSV and xlsx go to their own writers. Raw and JSON files are saved through
 * RawFile::save and SafeFile::save, and a failed WriteResult is wrapped with the file's name. The
 * JSON text is built here, one compact object per grid line.
 */
#include "core/results/ResultOutput.h"

#include "core/files/PieceWriter.h"
#include "core/files/SafeFile.h"
#include "core/results/CsvFile.h"
#include "core/results/FileErrors.h"
#include "core/results/GridLine.h"
#include "core/results/RawFile.h"
#include "core/results/Weight.h"
#include "core/results/XlsxFile.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace ResultOutput
{

// Matching is exact and case-sensitive: "CSV" gives nullopt.
std::optional<Format> formatNamed(const QString& name)
{
    if (name == QStringLiteral("raw"))
        return Format::Raw;
    if (name == QStringLiteral("csv"))
        return Format::Csv;
    if (name == QStringLiteral("tsv"))
        return Format::Tsv;
    if (name == QStringLiteral("json"))
        return Format::Json;
    if (name == QStringLiteral("xlsx"))
        return Format::Xlsx;
    return std::nullopt;
}

namespace
{

QByteArray json(const QStringList& lines)
{
    QByteArray out("[");
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView weight = GridLine::weight(lines.at(i));
        const QStringView phrase = GridLine::phrase(lines.at(i));
        QJsonObject row;
        // A weight that parses, such as "12", is stored as the number 12; any other text stays a
        // string.
        if (const std::optional<qint32> number = parseWeight(weight))
            row.insert(QStringLiteral("weight"), *number);
        else
            row.insert(QStringLiteral("weight"), weight.toString());
        row.insert(QStringLiteral("phrase"), phrase.toString());
        // Each object goes on its own line, indented by two blanks; an empty list gives "[]" and a
        // newline.
        out += i == 0 ? "\n  " : ",\n  ";
        out += QJsonDocument(row).toJson(QJsonDocument::Compact);
    }
    out += lines.isEmpty() ? "]\n" : "\n]\n";
    return out;
}

} // namespace

QByteArray encode(Format format, const QStringList& lines, CsvFile::Bom bom)
{
    switch (format) {
    case Format::Raw:
        return RawFile::join(lines);
    case Format::Csv:
        return CsvFile::join(CsvFile::Dialect::Csv, lines, bom);
    case Format::Tsv:
        return CsvFile::join(CsvFile::Dialect::Tsv, lines);
    case Format::Xlsx:
        // A workbook has no stream form; it is produced only by write.
        return {};
    case Format::Json:
        // Json leaves the switch, so every path returns a value after it.
        break;
    }
    return json(lines);
}

bool write(const QString& path, Format format, const QStringList& lines, QString* error,
           CsvFile::Bom bom)
{
    switch (format) {
    case Format::Csv:
        return CsvFile::write(path, CsvFile::Dialect::Csv, lines, error, bom);
    case Format::Tsv:
        // TSV takes no byte order mark.
        return CsvFile::write(path, CsvFile::Dialect::Tsv, lines, error);
    case Format::Xlsx:
        return XlsxFile::write(path, lines, error);
    case Format::Raw:
    case Format::Json:
        break;
    }
    const WriteResult result = format == Format::Raw
                                   ? RawFile::save(path, lines)
                                   : SafeFile::save(path, [&lines](QIODevice& sink) {
                                         return PieceWriter::writeWhole(sink, json(lines));
                                     });
    if (!result)
        *error = FileErrors::cannotWrite(path, result.reason());
    return result.ok();
}

} // namespace ResultOutput
