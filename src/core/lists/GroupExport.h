#pragma once

#include "core/files/WriteResult.h"
#include "core/lists/PhraseGroups.h"

#include <QIODevice>
#include <QString>

class GridRows;

// Groups as CSV: a title row "group,weight,phrase", then one row for each
// member: the group's name, the member's own weight (as the grid shows it, so
// a spreadsheet sums a group to the group's weight) and the member's phrase.
namespace GroupExport
{

WriteResult encode(const GridRows& rows, const PhraseGrouping& grouping, QIODevice& sink);
// Written whole or not at all.
WriteResult save(const QString& path, const GridRows& rows, const PhraseGrouping& grouping);

} // namespace GroupExport
