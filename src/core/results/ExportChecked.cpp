#include "core/results/PhraseList.h"
#include "core/results/ResultOps.h"

namespace ResultOps
{

GridRows exportChecked(const PhraseList& phrases, const QStringList& weights)
{
    return exportChecked(phrases, std::make_shared<TextArena>(TextArena::fromStrings(weights)));
}

GridRows exportChecked(const PhraseList& phrases, const GridRows::Text& weights)
{
    // Without a branch for each phrase: a million of them, checked or not at random.
    const int n = phrases.count();
    QList<quint32> picks(n);
    quint32* out = picks.data();
    qsizetype kept = 0;
    for (int i = 0; i < n; ++i) {
        out[kept] = quint32(i);
        kept += phrases.isChecked(i) ? 1 : 0;
    }
    picks.resize(kept);
    return GridRows(weights, phrases.text(), std::move(picks));
}

} // namespace ResultOps
