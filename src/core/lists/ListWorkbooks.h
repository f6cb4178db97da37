#pragma once

#include "core/files/WriteResult.h"
#include "core/lists/ComparisonExport.h"
#include "core/lists/PhraseGroups.h"

#include <QList>
#include <QString>

// The list tools' exports as Excel workbooks (see XlsxFile.h): the columns
// and rows of their CSV exports, weights and differences as numbers where
// they read as one, under the same header words.
namespace ListWorkbooks
{

// Whether a chosen name asks for a workbook: it ends in ".xlsx", in any case.
bool isWorkbookName(const QString& path);

// Sheet "Groups": group, weight, phrase, one row for each member.
WriteResult saveGroups(const QString& path, const GridRows& lines, const PhraseGrouping& grouping);
// One part of a comparison, its rows in `order` as ComparisonExport takes it.
WriteResult saveComparison(const QString& path, const ListComparison& comparison,
                           ComparisonExport::Part part, const QList<int>& order = {});

} // namespace ListWorkbooks
