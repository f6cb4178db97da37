#pragma once

#include "core/results/GridRows.h"

#include <QList>
#include <QStringList>
#include <optional>

class ProgressSink;

// A phrase in both lists with another weight.
struct WeightChange {
    int current; // row of the current list
    int earlier; // row of the earlier list
    // New minus old, when both weights are numbers.
    std::optional<qint64> difference;
};

// The current list beside an earlier one, both grid rows, their cells read
// where the rows hold them. Phrases match as the merge matches them
// (PhraseKey); in each list only the first row of a phrase counts, as in the merge.
struct ListComparison {
    GridRows current;
    GridRows earlier;
    // Rows of the current list whose phrase the earlier one lacks, in order.
    QList<int> added;
    // Rows of the earlier list whose phrase the current one lacks, in order.
    QList<int> gone;
    // In the current list's order. Weights that are numbers compare as
    // numbers ("007" is 7); others as text.
    QList<WeightChange> changed;
};

ListComparison compareLists(const GridRows& current, const GridRows& earlier,
                            ProgressSink* progress = nullptr);
// The same for grid lines ("weight=phrase").
ListComparison compareLists(const QStringList& current, const QStringList& earlier,
                            ProgressSink* progress = nullptr);
