/*
 * Opens the shared history file for the command line and stores finished researches in it. open
 * reports any file set aside on standard error and passes on HistoryFile's reason and result.
 * storeResearch opens with setting aside allowed, then stores the run and rows, reporting either
 * failure in one line.
 */
#include "cli/CliHistoryFile.h"
#include "cli/Printing.h"

#include "core/history/HistoryFile.h"
#include "core/history/HistoryStore.h"

#include <cstdio>

namespace CliHistoryFile
{

bool open(HistoryDatabase& database, bool setAsideBad, QString* error)
{
    const HistoryFile::Opened opened = HistoryFile::open(database, setAsideBad);
    // Printed even when the open then succeeds, since a new file was started.
    if (!opened.setAside.isEmpty())
        printProblem(opened.setAside);
    *error = opened.error;
    return opened.ok;
}

void storeResearch(RunRecord run, const GridRows& rows)
{
    HistoryDatabase database;
    QString error;
    if (!open(database, true, &error)) {
        printProblem(error + QStringLiteral(" This research is not kept in the history."));
        return;
    }
    HistoryStore store(database);
    const HistoryResult<qint64> stored = store.storeRun(run, rows);
    if (!stored.ok())
        printProblem(stored.error + QStringLiteral(" This research is not kept in the history."));
}

} // namespace CliHistoryFile
