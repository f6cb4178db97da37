#pragma once

#include "core/history/HistoryRecords.h"

#include <QString>

// What a run brought, in one line to show once it is stored.
namespace HistorySummary
{

// "<terms>: N new, N gone, N risen, N fallen since <when before started>",
// the time the user's own.
QString line(const RunRecord& before, const RunChanges& changes);
// "<terms>: first run, N phrases", for terms no complete run had before.
QString firstRun(const RunRecord& run, qint64 phrases);

} // namespace HistorySummary
