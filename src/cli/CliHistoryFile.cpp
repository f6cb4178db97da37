#include "cli/CliHistoryFile.h"
#include "cli/Printing.h"

#include "core/history/HistoryFile.h"
#include "core/history/HistoryStore.h"
#include "core/results/Weight.h"

#include <cstdio>

namespace CliHistoryFile
{

bool open(HistoryDatabase& database, bool setAsideBad, QString* error)
{
    const HistoryFile::Opened opened = HistoryFile::open(database, setAsideBad);
    if (!opened.setAside.isEmpty())
        printProblem(opened.setAside);
    *error = opened.error;
    return opened.ok;
}

void storeResearch(RunRecord run, const QStringList& lines)
{
    QStringList phrases;
    QList<qint32> weights;
    phrases.reserve(lines.size());
    weights.reserve(lines.size());
    for (const QString& line : lines) {
        // As the output has it: the weight before the first "=", the phrase after.
        const qsizetype split = line.indexOf(u'=');
        const QString phrase = split < 0 ? line : line.mid(split + 1);
        if (phrase.isEmpty())
            continue;
        phrases.append(phrase);
        weights.append(split < 0 ? 0 : parseWeight(QStringView(line).left(split)).value_or(0));
    }
    HistoryDatabase database;
    QString error;
    if (!open(database, true, &error)) {
        printProblem(error + QStringLiteral(" This research is not kept in the history."));
        return;
    }
    HistoryStore store(database);
    const HistoryResult<qint64> stored = store.storeRun(run, phrases, weights);
    if (!stored.ok())
        printProblem(stored.error + QStringLiteral(" This research is not kept in the history."));
}

} // namespace CliHistoryFile
