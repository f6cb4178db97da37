#include "core/history/HistoryRows.h"
#include "core/history/HistoryStore.h"
#include "core/history/TextBlocks.h"

#include <algorithm>
#include <sqlite3.h>

using namespace Qt::StringLiterals;
using HistoryRows::Rows;

namespace
{

enum List { Added, Gone, Risen, Fallen };

// A change as the pass over both runs finds it: its place in its list's order
// as far as its size and first two characters tell (largest first, so the
// size's rank is turned over), its text's place and its weights.
struct Change {
    quint64 order = 0;
    TextBlocks::Place text;
    qint32 oldWeight = 0;
    qint32 newWeight = 0;
};

// Weights run from -2^31, differences (risen or fallen, taken positive) up to 2^32 - 1.
quint64 orderOf(List list, qint64 size, QStringView text)
{
    const quint32 rank = ~(list < Risen ? quint32(size) ^ 0x80000000u : quint32(size));
    return quint64(rank) << 32 | HistoryRows::leadingPair(text);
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
        Change change;
        qint64 id = 0;
        List list = Added;
        qint64 size = 0;
        if (!haveNew || (haveOld && old.phraseId < now.phraseId)) {
            id = old.phraseId;
            change.oldWeight = size = old.weight;
            list = Gone;
            haveOld = oldPairs.next(&old);
        } else if (!haveOld || now.phraseId < old.phraseId) {
            id = now.phraseId;
            change.newWeight = size = now.weight;
            list = Added;
            haveNew = newPairs.next(&now);
        } else {
            id = old.phraseId;
            change.oldWeight = old.weight;
            change.newWeight = now.weight;
            haveOld = oldPairs.next(&old);
            haveNew = newPairs.next(&now);
            if (change.newWeight == change.oldWeight)
                continue;
            size = qint64(change.newWeight) - change.oldWeight;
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

    // Largest first; phrases alike in that in the order of their keys. The
    // phrases themselves are compared only where their first two characters
    // tie. Each list is then made once, at its size, in its order.
    HistoryResult<RunChanges> result;
    QList<PhraseChange>* const out[] = {&result.value.added, &result.value.gone,
                                        &result.value.risen, &result.value.fallen};
    for (int k = 0; k < 4; ++k) {
        std::vector<Change>& changes = lists[k];
        std::sort(changes.begin(), changes.end(), [&](const Change& a, const Change& b) {
            if (a.order != b.order)
                return a.order < b.order;
            return HistoryRows::foldedCompare(blocks.view(a.text), blocks.view(b.text)) < 0;
        });
        out[k]->reserve(qsizetype(changes.size()));
        for (const Change& change : changes)
            out[k]->append({blocks.string(change.text), change.oldWeight, change.newWeight});
        std::vector<Change>().swap(changes);
    }
    return result;
}
