#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// Raw results files: lines of UTF-8 text, each ending in CR LF, the last one
// too, with nothing else. Reading splits at CR LF, lone CR and lone LF; a NUL
// ends the text; a line break at the very end adds no empty line.
namespace RawFile
{

QStringList split(const QByteArray& bytes);
QByteArray join(const QStringList& lines);

// Written whole or not at all: a failed save leaves an existing file as it was.
bool write(const QString& path, const QStringList& lines, QString* error);
std::optional<QStringList> read(const QString& path, QString* error);

} // namespace RawFile
