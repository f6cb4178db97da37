#pragma once

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

// The made-up phrases the benchmarks work on, one recipe for all of them.
namespace PhraseMaker
{

// Words of three to nine letters a-z, every 97th ending in "é".
inline QStringList vocabulary(QRandomGenerator& random, int count)
{
    QStringList words;
    for (int i = 0; i < count; ++i) {
        QString word;
        const int length = 3 + random.bounded(7);
        for (int j = 0; j < length; ++j)
            word += QChar(u'a' + random.bounded(26));
        if (i % 97 == 0)
            word += u'é';
        words.append(word);
    }
    return words;
}

// The next phrase as a research gathers them: `repeatPercent` of them repeat
// an earlier one, a third of those in other a-z case; the rest are two to four
// words, one in fifty capitalised.
inline QString nextPhrase(QRandomGenerator& random, const QStringList& words,
                          const QStringList& earlier, int repeatPercent)
{
    QString phrase;
    if (!earlier.isEmpty() && int(random.bounded(100)) < repeatPercent) {
        phrase = earlier.at(random.bounded(int(earlier.size())));
        if (random.bounded(3) == 0)
            phrase = random.bounded(2) ? phrase.toUpper() : phrase.toLower();
        return phrase;
    }
    const int n = 2 + random.bounded(3);
    for (int w = 0; w < n; ++w) {
        if (w)
            phrase += u' ';
        phrase += words.at(random.bounded(int(words.size())));
    }
    if (random.bounded(50) == 0)
        phrase[0] = phrase[0].toUpper();
    return phrase;
}

} // namespace PhraseMaker
