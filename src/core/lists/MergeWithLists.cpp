#include "core/lists/WordFilter.h"

#include "core/results/PhraseList.h"
#include "core/results/ResultOps.h"
#include "core/results/RowFeed.h"

#include <memory>
#include <thread>

// Phrases equal by the merge's a-z rule have the same words, so filtering
// the merged rows gives what filtering the phrases would, over fewer rows;
// on the rows, only the lines kept are ever made.
namespace
{
// Below this many phrases a second thread costs more than it saves.
constexpr qsizetype secondThreadFrom = 20000;
} // namespace

WordFilterResult mergeWithLists(const PhraseList& phrases, const QStringList& weights,
                                const WordFilter& filter, ProgressSink* progress)
{
    return mergeWithLists(phrases, std::make_shared<TextArena>(TextArena::fromStrings(weights)),
                          filter, progress);
}

WordFilterResult mergeWithLists(const PhraseList& phrases,
                                const std::shared_ptr<const TextArena>& weights,
                                const WordFilter& filter, ProgressSink* progress)
{
    WordFilterResult result;
    const GridRows rows = mergeRowsWithLists(phrases, weights, filter, &result, progress);
    result.lines = rows.lines();
    return result;
}

GridRows mergeRowsWithLists(const PhraseList& phrases, const GridRows::Text& weights,
                            const WordFilter& filter, WordFilterResult* result,
                            ProgressSink* progress)
{
    const std::shared_ptr<const TextArena> text = phrases.text();
    const qsizetype count = text ? text->size() : 0;
    if (filter.isEmpty() || count < secondThreadFrom) {
        GridRows rows = ResultOps::mergeIntoGrid(phrases, weights, progress);
        *result = filter.applyRows(rows, progress);
        return rows;
    }
    // The rows are judged as the merge makes them, on the other processor:
    // the lists cost the wait for the merge little more than the last few rows.
    WordFilterResult counts = filter.noneRemoved();
    QList<quint32> kept(count);
    qsizetype keeping = 0;
    RowFeed feed;
    GridRows rows;
    {
        const std::jthread judge(
            [&] { keeping = filter.judgeFed(feed, *text, kept.data(), &counts); });
        rows = ResultOps::mergeIntoGrid(phrases, weights, progress, &feed);
    }
    counts.removed = int(rows.size() - keeping);
    if (counts.removed > 0) {
        kept.resize(keeping);
        rows = rows.picked(std::move(kept));
    }
    *result = std::move(counts);
    return rows;
}
