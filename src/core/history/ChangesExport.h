#pragma once

#include "core/files/WriteResult.h"
#include "core/history/ChangeRows.h"

#include <QIODevice>
#include <QList>
#include <QString>

// What changed between two runs as a table for other programs: kind, phrase,
// old weight, new weight, difference, with a title row. CSV keeps a phrase a
// spreadsheet would take for a formula as text (CellGuard.h); a workbook
// (a name ending in ".xlsx") holds the weights as numbers.
namespace ChangesExport
{

WriteResult encodeCsv(const QList<ChangeRow>& rows, QIODevice& sink);
// Written whole or not at all; the kind of file follows the name.
WriteResult save(const QString& path, const QList<ChangeRow>& rows);

} // namespace ChangesExport
