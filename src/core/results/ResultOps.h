#pragma once

#include "core/results/GridRows.h"

#include <QStringList>
#include <optional>

class PhraseList;
class ProgressSink;

// The operations that shape the results grid. They never touch a view, so they
// run the same in the window, in tests and in the benchmark. The row forms are
// what the program uses; the line forms give the same lines.
namespace ResultOps
{

// One line per checked phrase, in phrase-list order, repeats kept.
GridRows exportCheckedRows(const PhraseList& phrases, const QStringList& weights);
QStringList exportChecked(const PhraseList& phrases, const QStringList& weights);

// Each distinct checked phrase once, in the order of its first occurrence, with
// the weight read with that occurrence. Phrases are equal when they match
// character for character, a to z also matching A to Z; nothing is trimmed.
GridRows mergeRows(const PhraseList& phrases, const QStringList& weights,
                   ProgressSink* progress = nullptr);
QStringList mergeIntoGrid(const PhraseList& phrases, const QStringList& weights,
                          ProgressSink* progress = nullptr);

// Largest weight first, equal weights in their earlier order. Empty when a line
// has no valid weight: then nothing may be reordered.
std::optional<GridRows> sortRows(const GridRows& rows, ProgressSink* progress = nullptr);
std::optional<QStringList> sortByWeight(const QStringList& lines, ProgressSink* progress = nullptr);

// Drops the lines whose weight is below the threshold; lines without a valid
// weight stay. Nullopt when every row stays.
std::optional<GridRows> filterRows(const GridRows& rows, qint32 threshold,
                                   ProgressSink* progress = nullptr);
QStringList filterByWeight(const QStringList& lines, qint32 threshold,
                           ProgressSink* progress = nullptr);

} // namespace ResultOps
