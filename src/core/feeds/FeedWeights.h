#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The weights of the phrases a research's feed answers brought. In an answer
// of n suggestions the i-th (from 0) scores n - i; a phrase's weight is its
// scores summed over every answer. Phrases that differ only in a to z against
// A to Z are one phrase, spelled as first seen, as the merge matches them.
class FeedWeights
{
public:
    // Weights are shown and sorted as 32-bit numbers; a sum stops at the largest.
    static constexpr qint64 maxWeight = 2147483647;

    void add(const QStringList& answer);
    void clear();

    int count() const { return int(m_phrases.size()); }
    // Each phrase once, in the order first seen, and its weight as decimal
    // text beside it: what the phrase and weight lists of a research take
    // (PhraseList::appendAll, TextList::appendAll).
    const QStringList& phrases() const { return m_phrases; }
    QStringList weights() const;
    qint64 weight(int i) const { return m_weights.at(i); }

private:
    QStringList m_phrases;
    QList<qint64> m_weights;
    // Index of each phrase by its folded spelling.
    QHash<QString, int> m_index;
};
