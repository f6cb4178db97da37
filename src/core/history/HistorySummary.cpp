/*
 * Formats history runs as status text: times in local time to the minute, a line counting the
 * phrases added, gone, risen and fallen against an earlier run, and a line for a first run with
 * its phrase count.
 */
#include "core/history/HistorySummary.h"

using namespace Qt::StringLiterals;

namespace HistorySummary
{

QString shownTime(const QDateTime& time)
{
    return time.toLocalTime().toString(u"yyyy-MM-dd HH:mm"_s);
}

QString line(const RunRecord& before, const RunChanges& changes)
{
    return u"%1: %2 new, %3 gone, %4 risen, %5 fallen since %6"_s.arg(
        before.terms, QString::number(changes.added.size()), QString::number(changes.gone.size()),
        QString::number(changes.risen.size()), QString::number(changes.fallen.size()),
        shownTime(before.started));
}

QString firstRun(const RunRecord& run, qint64 phrases)
{
    // Only exactly 1 takes the singular: 0 gives "0 phrases".
    if (phrases == 1)
        return u"%1: 1 phrase, the first run of these terms"_s.arg(run.terms);
    return u"%1: %2 phrases, the first run of these terms"_s.arg(run.terms,
                                                                 QString::number(phrases));
}

} // namespace HistorySummary
