#include "core/lists/PhraseGroups.h"

#include "core/lists/RowWords.h"
#include "core/lists/Stemmer.h"
#include "core/lists/StopWords.h"
#include "core/lists/WordSplitter.h"
#include "core/lists/WordTable.h"
#include "core/results/GridRows.h"
#include "core/results/Progress.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{

// Groups by their sorted stem numbers, open addressing over one buffer of
// numbers: no allocation per phrase.
class KeyTable
{
public:
    // Sized for `expected` keys up front: growing it would move them all again.
    explicit KeyTable(size_t expected)
    {
        size_t capacity = 1024;
        while (capacity < expected * 2)
            capacity *= 2;
        m_slots.assign(capacity, Slot{0, -1});
        m_keys.reserve(expected);
        m_numbers.reserve(expected * 3);
    }

    // Brings the key's first slot near while other work goes on: the table is
    // too large for the cache, and each phrase's slot is anywhere in it.
    void prefetch(quint32 h) const { __builtin_prefetch(&m_slots[h & (m_slots.size() - 1)]); }

    // The group of the key (of hash h), or `next` when the key is new.
    int findOrAdd(const std::vector<int>& key, quint32 h, int next)
    {
        const size_t mask = m_slots.size() - 1;
        size_t slot = h & mask;
        for (; m_slots[slot].key >= 0; slot = (slot + 1) & mask) {
            const Slot& s = m_slots[slot];
            if (s.hash != h)
                continue;
            const Key& k = m_keys[size_t(s.key)];
            if (k.length == quint32(key.size()) &&
                std::memcmp(m_numbers.data() + k.from, key.data(), key.size() * sizeof(int)) == 0)
                return k.group;
        }
        m_slots[slot] = {h, int(m_keys.size())};
        m_keys.push_back({quint32(m_numbers.size()), quint32(key.size()), next});
        m_numbers.insert(m_numbers.end(), key.begin(), key.end());
        if (m_keys.size() * 2 > m_slots.size())
            grow();
        return next;
    }

    static quint32 hash(const std::vector<int>& key)
    {
        quint64 h = 1469598103934665603ull;
        for (const int id : key)
            h = (h ^ quint32(id)) * 1099511628211ull;
        return quint32(h ^ (h >> 32));
    }

private:
    struct Slot {
        quint32 hash;
        int key; // -1: empty
    };
    struct Key {
        quint32 from;
        quint32 length;
        int group;
    };
    void grow()
    {
        std::vector<Slot> bigger(m_slots.size() * 2, Slot{0, -1});
        const size_t mask = bigger.size() - 1;
        for (const Slot& s : m_slots) {
            if (s.key < 0)
                continue;
            size_t slot = s.hash & mask;
            while (bigger[slot].key >= 0)
                slot = (slot + 1) & mask;
            bigger[slot] = s;
        }
        m_slots.swap(bigger);
    }

    std::vector<Slot> m_slots;
    std::vector<Key> m_keys;
    std::vector<int> m_numbers;
};

struct Building {
    PhraseGroup group;
    std::optional<qint32> best;
};

// Group numbers, heaviest first, equal weights in number order (the order of
// first appearance). Stable counting passes of 8 bits over the weights; a pass
// where every weight has the same digit (most of the upper ones) is skipped.
std::vector<int> heaviestFirst(const std::vector<Building>& groups)
{
    const size_t n = groups.size();
    std::vector<quint64> keys(n);
    for (size_t g = 0; g < n; ++g)
        keys[g] = ~(quint64(groups[g].group.weight) ^ 0x8000000000000000ull);
    std::vector<int> order(n), scratch(n);
    for (size_t g = 0; g < n; ++g)
        order[g] = int(g);
    std::vector<size_t> counts(256 + 1);
    for (int shift = 0; shift < 64; shift += 8) {
        std::fill(counts.begin(), counts.end(), 0);
        for (const int g : order)
            ++counts[((keys[size_t(g)] >> shift) & 0xFF) + 1];
        if (n == 0 || counts[((keys[0] >> shift) & 0xFF) + 1] == n)
            continue;
        for (size_t b = 1; b < counts.size(); ++b)
            counts[b] += counts[b - 1];
        for (const int g : order)
            scratch[counts[(keys[size_t(g)] >> shift) & 0xFF]++] = g;
        order.swap(scratch);
    }
    return order;
}

} // namespace

namespace PhraseGroups
{

std::optional<PhraseGrouping> group(const QStringList& lines, const QString& language,
                                    ProgressSink* progress)
{
    return group(GridRows::fromLines(lines), language, progress);
}

std::optional<PhraseGrouping> group(const GridRows& rows, const QString& language,
                                    ProgressSink* progress)
{
    Stemmer stemmer(language);
    if (!stemmer.isValid())
        return std::nullopt;

    WordSplitter splitter;
    WordTable stopWords;
    for (const QString& word : StopWords::forLanguage(language)) {
        splitter.split(word);
        for (qsizetype w = 0; w < splitter.count(); ++w)
            stopWords.add(splitter.word(w));
    }

    // Each distinct word is stemmed once: a million phrases use a few
    // thousand words.
    struct Known {
        int stem;
        bool stop;
    };
    WordTable words, stems;
    std::vector<Known> known;
    const auto lookUp = [&](QStringView word) -> Known {
        const int id = words.add(word);
        if (size_t(id) == known.size())
            known.push_back({stems.add(stemmer.stem(word)), stopWords.find(word) >= 0});
        return known[size_t(id)];
    };

    const size_t total = size_t(rows.size());
    std::vector<Building> groups;
    groups.reserve(total);
    std::vector<int> groupOf(total);
    KeyTable byKey(total);
    // Each phrase's key is looked up one phrase later, so that its slot,
    // fetched meanwhile, is there when it is.
    struct Pending {
        int line = -1;
        quint32 hash = 0;
        std::vector<int> key;
    };
    Pending current, previous;
    std::vector<int> all;
    ProgressRule rule(progress);

    const auto settle = [&](const Pending& p) {
        const int next = int(groups.size());
        // A phrase without words matches no other.
        const int at = p.key.empty() ? next : byKey.findOrAdd(p.key, p.hash, next);
        if (at == next)
            groups.push_back({PhraseGroup{p.line, 0, 0, 0}, std::nullopt});
        Building& building = groups[size_t(at)];
        groupOf[size_t(p.line)] = at;
        const std::optional<qint32> weight = rows.weightNumber(p.line);
        ++building.group.count;
        building.group.weight += weight.value_or(0);
        if (weight && (!building.best || *weight > *building.best)) {
            building.best = weight;
            building.group.named = p.line;
        }
    };

    RowWords phrase(splitter);
    for (int i = 0; i < int(total); ++i) {
        rule.step(i);
        phrase.split(rows, i);
        std::vector<int>& key = current.key;
        key.clear();
        all.clear();
        for (qsizetype w = 0; w < splitter.count(); ++w) {
            const Known word = lookUp(splitter.word(w));
            all.push_back(word.stem);
            if (!word.stop)
                key.push_back(word.stem);
        }
        // "the it" is all stop words, and still a phrase of its own meaning.
        if (key.empty())
            key.swap(all);
        std::sort(key.begin(), key.end());
        key.erase(std::unique(key.begin(), key.end()), key.end());
        current.line = i;
        current.hash = KeyTable::hash(key);
        byKey.prefetch(current.hash);
        if (previous.line >= 0)
            settle(previous);
        std::swap(current, previous);
    }
    if (previous.line >= 0)
        settle(previous);

    const std::vector<int> order = heaviestFirst(groups);

    PhraseGrouping result;
    result.groups.reserve(qsizetype(groups.size()));
    int first = 0;
    for (const int g : order) {
        PhraseGroup& group = groups[size_t(g)].group;
        group.first = first;
        first += group.count;
        result.groups.append(group);
    }
    // Lines in grid order drop into their group's places, so each group's stay in grid order.
    std::vector<int> fill(groups.size());
    for (size_t g = 0; g < groups.size(); ++g)
        fill[g] = groups[g].group.first;
    result.members.resize(qsizetype(total));
    for (int i = 0; i < int(total); ++i)
        result.members[fill[size_t(groupOf[size_t(i)])]++] = i;
    return result;
}

} // namespace PhraseGroups
