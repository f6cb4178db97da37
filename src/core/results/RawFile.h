#pragma once

#include "core/files/WriteResult.h"
#include "core/results/GridRows.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <optional>

// Raw results files: lines of UTF-8 text, each ending in CR LF, the last one
// too, with nothing else. Reading splits at CR LF, lone CR and lone LF; a NUL
// ends the text; a line break at the very end adds no empty line.
namespace RawFile
{

// Far more than any results file holds (a million phrases take some 40 MB);
// the readers of results files refuse a larger one.
inline constexpr qint64 maxFileBytes = qint64(1) << 30;

QStringList split(const QByteArray& bytes);
// The same lines as rows whose entries are their cells.
GridRows splitRows(const QByteArray& bytes);
QByteArray join(const QStringList& lines);

// The lines in the file's format into the sink, a piece at a time; stops at
// the first write the sink refuses.
WriteResult encode(const QStringList& lines, QIODevice& sink);
// Written whole or not at all: a failed save leaves an existing file as it
// was and says why in the system's words.
WriteResult save(const QString& path, const QStringList& lines);
bool write(const QString& path, const QStringList& lines, QString* error);
// Anything but a regular file of at most maxFileBytes is refused; `error` gets
// the reason alone.
std::optional<QStringList> read(const QString& path, QString* error);

// The same for grid rows: each line written from the row's own pieces.
WriteResult encode(const GridRows& rows, QIODevice& sink);
WriteResult save(const QString& path, const GridRows& rows);
bool write(const QString& path, const GridRows& rows, QString* error);
std::optional<GridRows> readRows(const QString& path, QString* error);

} // namespace RawFile
