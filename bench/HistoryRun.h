#pragma once

#include <QString>

// One fresh process's work on a history file, each printing key=value figures:
//  - store: the raw results file's phrases as a new run (printing count=), the
//    whole process timed by the caller;
//  - check: the newest run's phrases read back: count=, sum= of the weights and
//    the weight of the first phrase (first=);
//  - build: weeks 1..runs of a folder of week-N.okr files, stored one by one;
//  - changes: What Changed from the first run to the second, timed (changes_ms,
//    and open_ms for opening the file), with the counts of each list, an
//    order-free checksum and sorted=1 when every list is in its order;
//  - trend: one phrase's trend over the runs of the term, timed (trend_ms),
//    with points=, present= and sum=;
//  - expect: the same counts and checksums from the raw files alone.
namespace HistoryRun
{
inline const QString terms = QStringLiteral("garden tools");

int store(const QString& db, const QString& raw, int week);
int check(const QString& db);
int build(const QString& db, const QString& dir, int runs);
int changes(const QString& db);
int trend(const QString& db, const QString& phrase);
int expect(const QString& dir, int runs, const QString& phrase);
} // namespace HistoryRun
