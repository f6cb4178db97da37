#include "core/results/ResultOps.h"

#include "core/results/GridLine.h"
#include "core/results/PhraseList.h"
#include "core/results/Progress.h"
#include "core/results/Weight.h"

namespace ResultOps
{

QStringList exportChecked(const PhraseList& phrases, const QStringList& weights)
{
    QStringList lines;
    lines.reserve(phrases.count());
    for (int i = 0; i < phrases.count(); ++i) {
        if (phrases.isChecked(i))
            lines.append(
                GridLine::make(i < weights.size() ? QStringView(weights.at(i)) : QStringView(),
                               phrases.phrase(i)));
    }
    return lines;
}

QStringList filterByWeight(const QStringList& lines, qint32 threshold, ProgressSink* progress)
{
    // Walks from the last data row up to the title row, as deleting rows would.
    ProgressRule rule(progress);
    std::vector<char> keep(size_t(lines.size()), 1);
    qsizetype kept = lines.size();
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        rule.step(int(i + 1));
        const auto weight = parseWeight(GridLine::weight(lines.at(i)));
        if (weight && *weight < threshold) {
            keep[size_t(i)] = 0;
            --kept;
        }
    }
    rule.step(0);
    if (kept == lines.size())
        return lines;
    QStringList result;
    result.reserve(kept);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (keep[size_t(i)])
            result.append(lines.at(i));
    }
    return result;
}

} // namespace ResultOps
