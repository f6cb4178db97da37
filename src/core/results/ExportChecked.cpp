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
    QList<quint32> picks;
    picks.reserve(phrases.count());
    for (int i = 0; i < phrases.count(); ++i) {
        if (phrases.isChecked(i))
            picks.append(quint32(i));
    }
    return GridRows(weights, phrases.text(), std::move(picks));
}

} // namespace ResultOps
