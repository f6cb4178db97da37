#include "core/history/HistoryRows.h"
#include "core/history/HistoryStore.h"
#include "core/history/SecondReading.h"
#include "core/history/TextBlocks.h"

#include <QScopeGuard>
#include <algorithm>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <system_error>
#include <thread>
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

// One list's changes as the two halves found them: the later half's after
// the earlier's, its texts `moved` blocks further on.
struct Halves {
    std::vector<Change>& changes;
    std::vector<Change>& later;
    quint32 moved;
};

// By order, keeping the pass's order among equal ones: a byte of the order at
// a time from the lowest, each byte that differs anywhere counted and spread
// once, through `spare`. The first spreading joins the halves into `changes`.
void sortByOrder(Halves halves, std::vector<Change>& spare)
{
    std::vector<Change>& changes = halves.changes;
    const size_t total = changes.size() + halves.later.size();
    constexpr int digits = 8;
    std::vector<size_t> counts(digits * 256, 0);
    for (const std::vector<Change>* part : {&changes, &halves.later}) {
        for (const Change& change : *part) {
            for (int d = 0; d < digits; ++d)
                ++counts[size_t(d * 256) + ((change.order >> (8 * d)) & 0xff)];
        }
    }
    bool joined = false;
    for (int d = 0; d < digits; ++d) {
        size_t* const count = counts.data() + d * 256;
        if (std::any_of(count, count + 256, [&](size_t n) { return n == total; }))
            continue;
        size_t at = 0;
        for (int b = 0; b < 256; ++b)
            at += std::exchange(count[b], at);
        spare.resize(total);
        for (const Change& change : changes)
            spare[count[(change.order >> (8 * d)) & 0xff]++] = change;
        if (!joined) {
            for (Change change : halves.later) {
                change.text.block += halves.moved;
                spare[count[(change.order >> (8 * d)) & 0xff]++] = change;
            }
            std::vector<Change>().swap(halves.later);
            joined = true;
        }
        changes.swap(spare);
    }
    // Every order alike: the pass's order is the order.
    if (!joined) {
        for (Change change : halves.later) {
            change.text.block += halves.moved;
            changes.push_back(change);
        }
        std::vector<Change>().swap(halves.later);
    }
}

// Largest first; phrases alike in that in the order of their keys, the
// phrases themselves compared only where their first two characters tie.
// The list is then made once, at its size, in its order.
void makeList(List list, Halves halves, TextBlocks& blocks, QList<PhraseChange>& out)
{
    std::vector<Change>& changes = halves.changes;
    std::vector<Change> spare;
    sortByOrder(halves, spare);
    std::vector<Change>().swap(spare);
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
    out.reserve(qsizetype(changes.size()));
    for (const Change& change : changes)
        out.append(phraseChange(list, change, blocks.string(change.text)));
    std::vector<Change>().swap(changes);
}

// Each list's changes, their texts in blocks of the list's own: lists made
// side by side never count holders of one block from two threads.
struct Texts {
    TextBlocks blocks[4];
    std::vector<Change> lists[4];
};

// The changes among phrase ids from `from` up to `to` (none: 0) into `out`.
// Both runs' pairs rise by phrase id: one pass pairs them up, and the texts
// are read in the same rising order, only for the changes. A connection
// shared with another thread is used by one at a time, under `file`.
Rows findChanges(Sql::Connection& db, std::mutex* file, qint64 before, qint64 after, qint64 from,
                 qint64 to, Texts& out)
{
    const auto hold = [file] {
        return file ? std::unique_lock<std::mutex>(*file) : std::unique_lock<std::mutex>();
    };
    std::optional<HistoryRows::PairReader> oldPairs, newPairs;
    std::optional<HistoryRows::PhraseTexts> texts;
    {
        const auto held = hold();
        oldPairs.emplace(db, before, from, file);
        newPairs.emplace(db, after, from, file);
        texts.emplace(db, file);
    }
    const auto within = [&](bool have, const RunPairs::Pair& pair) {
        return have && (to == 0 || pair.phraseId < to);
    };
    RunPairs::Pair old, now;
    bool haveOld = within(oldPairs->next(&old), old), haveNew = within(newPairs->next(&now), now);
    Rows rows = Rows::Done;
    while ((haveOld || haveNew) && rows == Rows::Done) {
        qint64 id = 0;
        List list = Added;
        Change change;
        qint64 size = 0;
        if (!haveNew || (haveOld && old.phraseId < now.phraseId)) {
            id = old.phraseId;
            list = Gone;
            change.weight = old.weight;
            size = old.weight;
            haveOld = within(oldPairs->next(&old), old);
        } else if (!haveOld || now.phraseId < old.phraseId) {
            id = now.phraseId;
            list = Added;
            change.weight = now.weight;
            size = now.weight;
            haveNew = within(newPairs->next(&now), now);
        } else {
            id = old.phraseId;
            change.weight = old.weight;
            size = qint64(now.weight) - old.weight;
            haveOld = within(oldPairs->next(&old), old);
            haveNew = within(newPairs->next(&now), now);
            if (size == 0)
                continue;
            list = size > 0 ? Risen : Fallen;
            size = size > 0 ? size : -size;
        }
        QByteArrayView utf8;
        rows = texts->utf8(id, &utf8);
        if (rows == Rows::Done && !out.blocks[list].add(utf8, &change.text))
            rows = Rows::Damaged;
        if (rows != Rows::Done)
            break;
        change.order = orderOf(list, size, out.blocks[list].view(change.text));
        out.lists[list].push_back(change);
    }
    if (rows == Rows::Done)
        rows = oldPairs->rows() != Rows::Done ? oldPairs->rows() : newPairs->rows();
    // The statements go under the lock too.
    const auto held = hold();
    oldPairs.reset();
    newPairs.reset();
    texts.reset();
    return rows;
}

// Where a run's pieces are halved: the first phrase of its middle piece, 0
// for a run of few pieces (or pieces no version wrote: the pass finds those).
qint64 middlePhrase(Sql::Connection& db, qint64 runId)
{
    Sql::Statement middle(db, "SELECT first_phrase FROM run_weights WHERE run_id = ?1"
                              " ORDER BY first_phrase LIMIT 1 OFFSET"
                              " (SELECT count(*) / 2 FROM run_weights WHERE run_id = ?1)");
    middle.bind(1, runId);
    if (middle.step() != SQLITE_ROW || !middle.isInteger(0) || middle.integer(0) < 2)
        return 0;
    Sql::Statement pieces(db, "SELECT count(*) FROM run_weights WHERE run_id = ?1");
    pieces.bind(1, runId);
    if (pieces.step() != SQLITE_ROW || pieces.integer(0) < 16)
        return 0;
    return middle.integer(0);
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

    // One reading of the file throughout, whatever other programs store meanwhile.
    const bool ownReading = sqlite3_get_autocommit(db.handle()) != 0 && db.exec("BEGIN");
    const auto endReading = qScopeGuard([&] {
        if (ownReading)
            db.exec("COMMIT");
    });

    // Room for as many changes as each list could hold: what no change takes
    // is never touched, and the earlier half's lists take the later's too.
    const auto oldCount = size_t(HistoryRows::listedPairs(db, before));
    const auto newCount = size_t(HistoryRows::listedPairs(db, after));
    Texts earlier, later;
    for (Texts* texts : {&earlier, &later}) {
        texts->lists[Added].reserve(newCount);
        texts->lists[Gone].reserve(oldCount);
        texts->lists[Risen].reserve(std::min(oldCount, newCount));
        texts->lists[Fallen].reserve(std::min(oldCount, newCount));
    }

    // The phrase ids halved at the later run's middle piece: the later half
    // on a thread of its own, its lists then put after the earlier half's.
    // That thread reads on a connection of its own when it can, else both
    // share this one, taking turns.
    const qint64 middle = middlePhrase(db, after);
    SecondReading second;
    const bool apart = middle > 0 && ownReading && second.begin(m_database, db, before, after);
    std::mutex file;
    std::mutex* const shared = apart ? nullptr : &file;
    Rows earlierRows = Rows::Done, laterRows = Rows::Done;
    {
        std::thread worker;
        const auto join = qScopeGuard([&] {
            if (worker.joinable())
                worker.join();
        });
        const auto findLater = [&] {
            laterRows = findChanges(apart ? second.connection() : db, shared, before, after, middle,
                                    0, later);
        };
        if (middle > 0) {
            try {
                worker = std::thread(findLater);
            } catch (const std::system_error&) {
                findLater();
            }
        }
        earlierRows = findChanges(db, shared, before, after, 1, middle, earlier);
    }
    if (earlierRows != Rows::Done)
        return failed(earlierRows);
    if (laterRows != Rows::Done)
        return failed(laterRows);
    // Each list's later half follows its earlier one, joined as it is sorted.
    TextBlocks(&blocks)[4] = earlier.blocks;
    quint32 moved[4] = {};
    for (const List list : {Added, Gone, Risen, Fallen})
        moved[list] = blocks[list].take(later.blocks[list]);
    const auto halves = [&](List list) {
        return Halves{earlier.lists[list], later.lists[list], moved[list]};
    };

    // The lists are made apart from each other: the risen and the gone on a
    // thread of their own, the fallen and the added meanwhile here.
    HistoryResult<RunChanges> result;
    RunChanges& value = result.value;
    const auto others = [&] {
        makeList(Risen, halves(Risen), blocks[Risen], value.risen);
        makeList(Gone, halves(Gone), blocks[Gone], value.gone);
    };
    std::thread worker;
    const auto join = qScopeGuard([&] {
        if (worker.joinable())
            worker.join();
    });
    try {
        worker = std::thread(others);
    } catch (const std::system_error&) {
        others();
    }
    makeList(Fallen, halves(Fallen), blocks[Fallen], value.fallen);
    makeList(Added, halves(Added), blocks[Added], value.added);
    // Joined before the result is handed on, not only on the way out.
    if (worker.joinable())
        worker.join();
    return result;
}
