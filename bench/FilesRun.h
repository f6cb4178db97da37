#pragma once

#include <QString>

// One fresh process's Load Results: the main window loads input through its
// handler (read, fill grid and lists, check all, sort), timed, and prints
// load_ms, base_mb (before the load) and peak_mb; the sorted copy then goes to
// out, written plainly as sort's redirection writes (no sync), not timed here:
// the driver times the whole process too.
int runLoad(const QString& input, int count, const QString& out);

// One fresh process's Save Results: loads input as above (not timed), then
// saves through the handler to out (check all, rebuild the grid from the
// phrase list, write), timed, and prints save_ms and peak_mb.
int runSave(const QString& input, int count, const QString& out);
