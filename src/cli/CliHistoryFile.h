#pragma once

#include "core/history/HistoryDatabase.h"
#include "core/history/HistoryRecords.h"
#include "core/results/GridRows.h"

#include <QString>

// The history file pelikard-cli keeps its researches in: HistoryFile's, the
// one the window's history shares.
namespace CliHistoryFile
{

// Opens the history file, making its folder. A file that is no history file or
// is damaged is set aside when `setAsideBad`, said on standard error naming both
// files, and a new one started. False with the reason otherwise.
bool open(HistoryDatabase& database, bool setAsideBad, QString* error);

// Stores a research that ended: its run and the rows of its output
// ("weight=phrase" lines), as the window's history takes them. A run that
// cannot be stored is said on standard error in one line and changes nothing
// else.
void storeResearch(RunRecord run, const GridRows& rows);

} // namespace CliHistoryFile
