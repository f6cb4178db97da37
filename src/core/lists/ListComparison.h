#pragma once

#include <QList>
#include <QStringList>
#include <optional>

class ProgressSink;

// A phrase in both lists with another weight.
struct WeightChange {
    int current; // line in the current list
    int earlier; // line in the earlier list
    // New minus old, when both weights are numbers.
    std::optional<qint64> difference;
};

// The current list beside an earlier one, both grid lines ("weight=phrase").
// Phrases match as the merge matches them (PhraseKey); in each list only the
// first line of a phrase counts, as in the merge.
struct ListComparison {
    QStringList current;
    QStringList earlier;
    // Lines of the current list whose phrase the earlier one lacks, in order.
    QList<int> added;
    // Lines of the earlier list whose phrase the current one lacks, in order.
    QList<int> gone;
    // In the current list's order. Weights that are numbers compare as
    // numbers ("007" is 7); others as text.
    QList<WeightChange> changed;
};

ListComparison compareLists(const QStringList& current, const QStringList& earlier,
                            ProgressSink* progress = nullptr);
