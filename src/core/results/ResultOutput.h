#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// Grid lines written for other programs in the format they ask for by name:
// raw (the program's own results file), csv, tsv or json (an array of objects
// with a weight, a number where it reads as one, and a phrase).
namespace ResultOutput
{

enum class Format { Raw, Csv, Tsv, Json };

std::optional<Format> formatNamed(const QString& name);

// The whole file's bytes, for a stream.
QByteArray encode(Format format, const QStringList& lines);
// Whole or not at all; the error names the file and gives the system's reason.
bool write(const QString& path, Format format, const QStringList& lines, QString* error);

} // namespace ResultOutput
