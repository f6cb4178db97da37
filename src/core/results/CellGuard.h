#pragma once

#include <QByteArrayView>
#include <QStringView>

// Cells of the tables written for spreadsheets. Phrases come from outside
// pages, and a spreadsheet takes a cell beginning with "=", "+", "-", "@", a
// tab or a carriage return for a formula ("=HYPERLINK(...)", "=cmd|..."), so
// such a cell is written with an apostrophe in front, which spreadsheets show
// as text and do not show. Reading takes the apostrophe off again, and a cell
// that began with apostrophes before such a character gets one more, so what
// is read is what was written. A weight that is a number stays a number.
namespace CellGuard
{

// The triggers for a dialect that blanks tabs and line breaks (TSV) are "=",
// "+", "-" and "@" alone; `withBreaks` adds the tab and the carriage return.
bool needed(QStringView cell, bool withBreaks);
// The same for a weight: a whole number, signed or not, goes as it is.
bool neededForWeight(QStringView cell, bool withBreaks);
// The cell as written, without the apostrophe writing put in front.
QByteArrayView removed(QByteArrayView cell);

} // namespace CellGuard
