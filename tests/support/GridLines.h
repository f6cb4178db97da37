#pragma once
// The grid operations on lines of text ("weight=phrase") instead of rows: what
// the tests compare, made by the same row operations the program runs.
#include "core/results/GridRows.h"
#include "core/results/ResultOps.h"

#include <QStringList>
#include <optional>

namespace GridLines
{

inline QStringList exportChecked(const PhraseList& phrases, const QStringList& weights)
{
    return ResultOps::exportChecked(phrases, weights).lines();
}

inline QStringList mergeIntoGrid(const PhraseList& phrases, const QStringList& weights,
                                 ProgressSink* progress = nullptr)
{
    return ResultOps::mergeIntoGrid(phrases, weights, progress).lines();
}

inline std::optional<QStringList> sortByWeight(const QStringList& lines,
                                               ProgressSink* progress = nullptr)
{
    const auto sorted = ResultOps::sortByWeight(GridRows::fromLines(lines), progress);
    if (!sorted)
        return std::nullopt;
    return sorted->lines();
}

inline QStringList filterByWeight(const QStringList& lines, qint32 threshold,
                                  ProgressSink* progress = nullptr)
{
    const auto kept = ResultOps::filterByWeight(GridRows::fromLines(lines), threshold, progress);
    return kept ? kept->lines() : lines;
}

} // namespace GridLines
