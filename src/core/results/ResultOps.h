#pragma once

#include "core/results/GridRows.h"

#include <QStringList>
#include <optional>

class PhraseList;
class ProgressSink;
class RowFeed;

// The operations that shape the results grid, on rows that refer to the lists'
// text. They never touch a view, so they run the same in the window, in tests
// and in the benchmark.
namespace ResultOps
{

// One row per checked phrase, in phrase-list order, repeats kept.
GridRows exportChecked(const PhraseList& phrases, const QStringList& weights);
GridRows exportChecked(const PhraseList& phrases, const GridRows::Text& weights);

// Each distinct checked phrase once, in the order of its first occurrence, with
// the weight read with that occurrence. Phrases are equal when they match
// character for character, a to z also matching A to Z; nothing is trimmed.
GridRows mergeIntoGrid(const PhraseList& phrases, const QStringList& weights,
                       ProgressSink* progress = nullptr);
// `feed`, when given, gets the rows as they are made (see RowFeed).
GridRows mergeIntoGrid(const PhraseList& phrases, const GridRows::Text& weights,
                       ProgressSink* progress = nullptr, RowFeed* feed = nullptr);

// Largest weight first, equal weights in their earlier order. Empty when a row
// has no valid weight: then nothing may be reordered.
std::optional<GridRows> sortByWeight(const GridRows& rows, ProgressSink* progress = nullptr);

// Drops the rows whose weight is below the threshold; rows without a valid
// weight stay. Nullopt when every row stays.
std::optional<GridRows> filterByWeight(const GridRows& rows, qint32 threshold,
                                       ProgressSink* progress = nullptr);

} // namespace ResultOps
