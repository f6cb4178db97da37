#pragma once

#include "core/results/CsvFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// Grid lines written for other programs in the format they ask for by name:
// raw (the program's own results file), csv, tsv, json (an array of objects
// with a weight, a number where it reads as one, and a phrase) or xlsx (an
// Excel workbook, see XlsxFile.h; to a file only).
namespace ResultOutput
{

enum class Format { Raw, Csv, Tsv, Json, Xlsx };

std::optional<Format> formatNamed(const QString& name);

// The whole file's bytes, for a stream; empty for Xlsx. `bom` marks CSV only.
QByteArray encode(Format format, const QStringList& lines,
                  CsvFile::Bom bom = CsvFile::Bom::Without);
// Whole or not at all; the error names the file and gives the system's reason.
bool write(const QString& path, Format format, const QStringList& lines, QString* error,
           CsvFile::Bom bom = CsvFile::Bom::Without);

} // namespace ResultOutput
