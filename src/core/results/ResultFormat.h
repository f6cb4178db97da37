#pragma once

#include "core/results/CsvFile.h"

#include <QString>
#include <QStringList>
#include <optional>

// Results files by the ending of their names: ".okr" and ".txt" raw, ".csv"
// and ".tsv" tables of weight and phrase, ".xlsx" an Excel workbook (written,
// not read), in any case. Every error names the file and gives the reason.
namespace ResultFormat
{

enum class Format { Raw, Csv, Tsv, Xlsx };

std::optional<Format> fromPath(const QString& path);

// A CSV or TSV file's rows refused on the way (CsvFile::read) leave the rest
// read and a warning in `warning`.
std::optional<QStringList> read(const QString& path, QString* error, QString* warning = nullptr);
// The same rows as grid rows: a raw file's held as it was read, not as strings.
std::optional<GridRows> readRows(const QString& path, QString* error, QString* warning = nullptr);
// Whole or not at all. A raw file holds one line per row, so a line break
// inside a row is written as a blank there. `bom` marks a CSV file only.
bool write(const QString& path, const QStringList& lines, QString* error,
           CsvFile::Bom bom = CsvFile::Bom::Without);

// Reads `in` and writes its rows to `out`, each in the format its name gives.
bool convert(const QString& in, const QString& out, QString* error, QString* warning = nullptr,
             CsvFile::Bom bom = CsvFile::Bom::Without);

} // namespace ResultFormat
