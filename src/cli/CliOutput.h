#pragma once

#include "core/results/ResultOutput.h"

#include <QString>
#include <QStringList>

// Where pelikard-cli's results go: a file, written whole or not at all, or
// standard output ("-" for convert, no --out for research).
namespace CliOutput
{

// Whether the file can be written, found before a research spends its time:
// the folder missing or not a folder, the folder or an existing file not
// writable, the name that of a folder. Nothing is created or changed. False
// with a message that names the file and the reason.
bool checkWritable(const QString& path, QString* error);

// The bytes for standard output: TSV and JSON lines end in LF there, as tools
// reading a stream expect; CSV keeps CR LF (RFC 4180), raw its own CR LF.
// `bom` marks CSV only (--csv-bom).
QByteArray forStream(ResultOutput::Format format, const QStringList& lines,
                     CsvFile::Bom bom = CsvFile::Bom::Without);

// To the file at `path`, or to standard output when `path` is null or "-".
bool write(const QString& path, ResultOutput::Format format, const QStringList& lines,
           QString* error, CsvFile::Bom bom = CsvFile::Bom::Without);

} // namespace CliOutput
