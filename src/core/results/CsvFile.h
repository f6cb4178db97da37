#pragma once

#include "core/files/WriteResult.h"
#include "core/results/GridRows.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Results as tables of two columns, weight and phrase, for other tools.
// CSV: UTF-8, header "weight,phrase", a field in double quotes when it holds a
// comma, a double quote or a line break, quotes doubled, lines ending in CR LF.
// TSV: the same columns split by a tab, no quoting; a tab or line break inside
// a field is written as a blank. In both, a cell a spreadsheet would take for
// a formula gets an apostrophe in front, which reading takes off (CellGuard.h).
// Reading takes the header row from the first lines that name a phrase column,
// so planner exports read too: see TableHeader.h and PlannerCount.h. A NUL in
// the text reads as U+FFFD.
namespace CsvFile
{

enum class Dialect { Csv, Tsv };
// "Excel-friendly": UTF-8's byte-order mark ahead of the header, by which
// spreadsheets tell UTF-8 from their own code page. Without it the bytes are
// the same as ever.
enum class Bom { Without, With };

QByteArrayView header(Dialect dialect);
// Encoding a piece at a time, for a writer that sends each chunk on: the rows
// of lines[from], lines[from + 1], ... are appended to chunk until it holds at
// least `piece` bytes or the lines run out; returns the index of the next line.
void appendHeader(Dialect dialect, QByteArray& chunk);
qsizetype appendRows(Dialect dialect, const QStringList& lines, qsizetype from, qsizetype piece,
                     QByteArray& chunk);
// The whole file at once.
QByteArray join(Dialect dialect, const QStringList& lines, Bom bom = Bom::Without);
// The whole file into the sink, a piece at a time; stops at the first refusal.
WriteResult encode(Dialect dialect, const QStringList& lines, QIODevice& sink,
                   Bom bom = Bom::Without);
// The same for the grid's rows, each line made as it is written.
WriteResult encode(Dialect dialect, const GridRows& rows, QIODevice& sink, Bom bom = Bom::Without);

// Rows a reading refused because a quotation mark opened in them is never
// closed: the line each began on (from 1, the file's own lines), and how many
// rows went in all.
struct Refused {
    QList<qsizetype> lines;
    qsizetype rows = 0;
};

// Grid lines ("weight=phrase") from the bytes of a file: UTF-8 with or without
// a byte-order mark, or UTF-16 with one. Empty with `problem` set when no
// header names a phrase column.
std::optional<QStringList> parse(Dialect dialect, const QByteArray& bytes, QString* problem,
                                 Refused* refused = nullptr);

// Whole or not at all; errors name the file and give the system's reason.
bool write(const QString& path, Dialect dialect, const QStringList& lines, QString* error,
           Bom bom = Bom::Without);
bool write(const QString& path, Dialect dialect, const GridRows& rows, QString* error,
           Bom bom = Bom::Without);
// Anything but a regular file of at most RawFile::maxFileBytes is refused.
// Rows refused on the way leave the rest read and a warning naming the file
// and their lines in `warning` (empty when none were).
std::optional<QStringList> read(const QString& path, Dialect dialect, QString* error,
                                QString* warning = nullptr);
// That warning, for the rows of `path` refused.
QString refusedRows(const QString& path, const Refused& refused);

} // namespace CsvFile
