#include "core/history/HistorySummary.h"

namespace HistorySummary
{

QString line(const RunRecord& before, const RunChanges& changes)
{
    return QStringLiteral("%1: %2 new, %3 gone, %4 risen, %5 fallen since %6")
        .arg(before.terms)
        .arg(changes.added.size())
        .arg(changes.gone.size())
        .arg(changes.risen.size())
        .arg(changes.fallen.size())
        .arg(before.started.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
}

QString firstRun(const RunRecord& run, qint64 phrases)
{
    return QStringLiteral("%1: first run, %2 phrases").arg(run.terms).arg(phrases);
}

} // namespace HistorySummary
