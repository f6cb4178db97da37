#pragma once

#include <QString>

// One fresh process's merge: reads weight=phrase lines into the phrase and
// weight lists as a research leaves them (not timed), then times check all,
// merge into grid, sort by weight and a filter, and prints them as key=value
// with the peak memory up to the sorted list. Writes the sorted lines to out;
// with grid, also times the main window's grid taking them.
int runMerge(const QString& input, int count, const QString& out, bool grid);
