#pragma once

#include "core/history/HistoryRecords.h"

#include <QString>

// One line on what a research found against the run before it, for a status
// line: "shoes: 12 new, 3 gone, 40 risen, 38 fallen since 2026-12-08 10:00".
namespace HistorySummary
{

// `before` is the earlier run of the same terms the changes were found against.
QString line(const RunRecord& before, const RunChanges& changes);
// A first run of its terms has nothing to compare with: "shoes: 250 phrases,
// the first run of these terms".
QString firstRun(const RunRecord& run, qint64 phrases);
// Times as the history window shows them: local, to the minute.
QString shownTime(const QDateTime& time);

} // namespace HistorySummary
