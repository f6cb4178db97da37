/*
 * Accumulates phrase weights across feed answers, keeping the phrases, the weights and the
 * folded-key index in step, so entry i of each list belongs to the same phrase.
 */
#include "core/feeds/FeedWeights.h"

#include "core/results/PhraseKey.h"

#include <algorithm>

void FeedWeights::add(const QStringList& answer)
{
    const qint64 n = answer.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QString key = PhraseKey::folded(answer.at(i));
        auto found = m_index.constFind(key);
        if (found == m_index.cend()) {
            // count() before the append is the new phrase's index: 0 for the first phrase, 1 for
            // the next.
            found = m_index.insert(key, count());
            m_phrases.append(answer.at(i));
            m_weights.append(0);
        }
        qint64& weight = m_weights[*found];
        // An answer of three suggestions adds 3, 2 and 1; a phrase that appears twice in one
        // answer scores for both places. The sum stops at maxWeight.
        weight = std::min(weight + (n - i), maxWeight);
    }
}

void FeedWeights::clear()
{
    m_phrases.clear();
    m_weights.clear();
    m_index.clear();
}

QStringList FeedWeights::weights() const
{
    QStringList texts;
    texts.reserve(m_weights.size());
    for (const qint64 weight : m_weights)
        texts.append(QString::number(weight));
    return texts;
}
