#pragma once

#include "cli/CliOptions.h"

#include <QList>
#include <QString>
#include <QStringList>

// Rows under a header as the list commands print them: a table with aligned
// columns, CSV or TSV. Cells from outside never make another column or row,
// nor a formula in a spreadsheet. (JSON is each command's own.)
namespace ListText
{

QString format(const QStringList& header, const QList<QStringList>& rows,
               CliOptions::ListFormat format);

} // namespace ListText
