#include "core/history/HistoryRows.h"
#include "core/history/HistoryStore.h"
#include "core/history/TextBlocks.h"

#include <algorithm>
#include <sqlite3.h>
#include <utility>

using namespace Qt::StringLiterals;
using HistoryRows::Rows;

namespace
{

enum List { Added, Gone, Risen, Fallen };

// A change as the pass over both runs finds it: its place in its list's order
// as far as its size and first two characters tell (largest first, so the
// size's rank is turned over), where its text lies, and its weight in the
// run that lists it (the earlier one where both do: the other weight follows
// from the size).
struct Change {
    quint64 order = 0;
    TextBlocks::Place text;
    qint32 weight = 0;
};

// Weights run from -2^31, differences (risen or fallen, taken positive) up to 2^32 - 1.
quint64 orderOf(List list, qint64 size, QStringView text)
{
    const quint32 rank = ~(list < Risen ? quint32(size) ^ 0x80000000u : quint32(size));
    return quint64(rank) << 32 | HistoryRows::leadingPair(text);
}

qint64 sizeOf(const Change& change)
{
    return qint64(~quint32(change.order >> 32));
}

PhraseChange phraseChange(List list, const Change& change, QString shown)
{
    switch (list) {
    case Added:
        return {std::move(shown), 0, change.weight};
    case Gone:
        return {std::move(shown), change.weight, 0};
    case Risen:
        return {std::move(shown), change.weight, qint32(change.weight + sizeOf(change))};
    case Fallen:
        break;
    }
    return {std::move(shown), change.weight, qint32(change.weight - sizeOf(change))};
}

// By order, keeping the pass's order among equal ones: a byte of the order at
// a time from the lowest, each byte that differs anywhere counted and spread
// once, through `spare`.
void sortByOrder(std::vector<Change>& changes, std::vector<Change>& spare)
{
    constexpr int digits = 8;
    std::vector<size_t> counts(digits * 256, 0);
    for (const Change& change : changes) {
        for (int d = 0; d < digits; ++d)
            ++counts[size_t(d * 256) + ((change.order >> (8 * d)) & 0xff)];
    }
    spare.resize(changes.size());
    for (int d = 0; d < digits; ++d) {
        size_t* const count = counts.data() + d * 256;
        if (std::any_of(count, count + 256, [&](size_t n) { return n == changes.size(); }))
            continue;
        size_t at = 0;
        for (int b = 0; b < 256; ++b)
            at += std::exchange(count[b], at);
        for (const Change& change : changes)
            spare[count[(change.order >> (8 * d)) & 0xff]++] = change;
        changes.swap(spare);
    }
}

} // namespace

HistoryResult<RunChanges> HistoryStore::changes(qint64 before, qint64 after)
{
    Sql::Connection& db = m_database.connection();
    {
        Sql::Statement known(db, "SELECT count(*) FROM run WHERE id IN (?1, ?2)");
        known.bind(1, before).bind(2, after);
        if (known.step() != SQLITE_ROW)
            return {{}, failure(u"the runs could not be read"_s)};
        if (known.integer(0) != (before == after ? 1 : 2))
            return {{}, failure(u"one of the runs to compare is not in it"_s)};
    }
    const auto failed = [&](Rows rows) -> HistoryResult<RunChanges> {
        return {{},
                rows == Rows::Damaged ? damaged() : failure(u"the runs could not be compared"_s)};
    };

    // Room for as many changes as each list could hold: what no change takes
    // is never touched.
    const auto oldCount = size_t(HistoryRows::listedPairs(db, before));
    const auto newCount = size_t(HistoryRows::listedPairs(db, after));
    std::vector<Change> lists[4];
    lists[Added].reserve(newCount);
    lists[Gone].reserve(oldCount);
    lists[Risen].reserve(std::min(oldCount, newCount));
    lists[Fallen].reserve(std::min(oldCount, newCount));

    // Both runs' pairs rise by phrase id: one pass pairs them up, and the
    // phrase texts are read in the same rising order, only for the changes.
    HistoryRows::PairReader oldPairs(db, before), newPairs(db, after);
    HistoryRows::PhraseTexts texts(db);
    TextBlocks blocks;
    RunPairs::Pair old, now;
    bool haveOld = oldPairs.next(&old), haveNew = newPairs.next(&now);
    while (haveOld || haveNew) {
        qint64 id = 0;
        List list = Added;
        Change change;
        qint64 size = 0;
        if (!haveNew || (haveOld && old.phraseId < now.phraseId)) {
            id = old.phraseId;
            list = Gone;
            change.weight = old.weight;
            size = old.weight;
            haveOld = oldPairs.next(&old);
        } else if (!haveOld || now.phraseId < old.phraseId) {
            id = now.phraseId;
            list = Added;
            change.weight = now.weight;
            size = now.weight;
            haveNew = newPairs.next(&now);
        } else {
            id = old.phraseId;
            change.weight = old.weight;
            size = qint64(now.weight) - old.weight;
            haveOld = oldPairs.next(&old);
            haveNew = newPairs.next(&now);
            if (size == 0)
                continue;
            list = size > 0 ? Risen : Fallen;
            size = size > 0 ? size : -size;
        }
        QByteArrayView utf8;
        if (const Rows rows = texts.utf8(id, &utf8); rows != Rows::Done)
            return failed(rows);
        if (!blocks.add(utf8, &change.text))
            return failed(Rows::Damaged);
        change.order = orderOf(list, size, blocks.view(change.text));
        lists[list].push_back(change);
    }
    if (oldPairs.rows() != Rows::Done)
        return failed(oldPairs.rows());
    if (newPairs.rows() != Rows::Done)
        return failed(newPairs.rows());

    // Largest first; phrases alike in that in the order of their keys, the
    // phrases themselves compared only where their first two characters tie.
    // Each list is then made once, at its size, in its order.
    HistoryResult<RunChanges> result;
    QList<PhraseChange>* const out[] = {&result.value.added, &result.value.gone,
                                        &result.value.risen, &result.value.fallen};
    std::vector<Change> spare;
    for (const List list : {Added, Gone, Risen, Fallen}) {
        std::vector<Change>& changes = lists[list];
        sortByOrder(changes, spare);
        for (auto tie = changes.begin(); tie != changes.end();) {
            const auto end = std::find_if(tie + 1, changes.end(), [&](const Change& change) {
                return change.order != tie->order;
            });
            if (end - tie > 1) {
                std::sort(tie, end, [&](const Change& a, const Change& b) {
                    return HistoryRows::foldedCompare(blocks.view(a.text), blocks.view(b.text)) < 0;
                });
            }
            tie = end;
        }
        out[list]->reserve(qsizetype(changes.size()));
        for (const Change& change : changes)
            out[list]->append(phraseChange(list, change, blocks.string(change.text)));
        std::vector<Change>().swap(changes);
    }
    return result;
}
