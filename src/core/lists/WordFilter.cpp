#include "core/lists/WordFilter.h"

#include "core/lists/WordSplitter.h"
#include "core/results/GridLine.h"
#include "core/results/GridRows.h"
#include "core/results/Progress.h"
#include "core/results/ResultOps.h"

struct WordFilter::Scan {
    WordSplitter splitter;
    std::vector<int> ids;
    // The phrase number at which each entry was last found, so nothing is cleared per phrase.
    std::vector<quint32> foundAt;
    quint32 phrase = 0;
};

WordFilter::WordFilter(const WordLists& lists)
    : m_leaveOutRows(int(lists.leaveOut.size())), m_keepOnlyRows(int(lists.keepOnly.size()))
{
    WordSplitter splitter;
    const auto addList = [&](const QStringList& list, bool keep) {
        for (int i = 0; i < list.size(); ++i) {
            splitter.split(list.at(i));
            if (splitter.count() == 0)
                continue;
            Entry entry{{}, keep, i};
            for (qsizetype w = 0; w < splitter.count(); ++w) {
                const QStringView word = splitter.word(w);
                entry.words.push_back(m_words.add(word));
                const quint32 key = sieveKey(word);
                m_sieve[key >> 6] |= quint64(1) << (key & 63);
            }
            m_byFirst.resize(size_t(m_words.size()));
            m_byFirst[size_t(entry.words.front())].push_back(int(m_entries.size()));
            if (keep)
                m_keepEntries.push_back(int(m_entries.size()));
            m_entries.push_back(std::move(entry));
        }
    };
    addList(lists.leaveOut, false);
    addList(lists.keepOnly, true);
    m_byFirst.resize(size_t(m_words.size()));
}

bool WordFilter::judge(QStringView phrase, Scan& scan, WordFilterResult* counts) const
{
    const quint32 stamp = ++scan.phrase;
    scan.splitter.split(phrase);
    const size_t n = size_t(scan.splitter.count());
    if (scan.ids.size() < n)
        scan.ids.resize(n);
    for (size_t j = 0; j < n; ++j) {
        const QStringView word = scan.splitter.word(qsizetype(j));
        scan.ids[j] = mayHold(word) ? m_words.find(word) : -1;
    }

    bool leftOut = false;
    size_t held = 0;
    for (size_t j = 0; j < n; ++j) {
        const int id = scan.ids[j];
        if (id < 0)
            continue;
        for (const int e : m_byFirst[size_t(id)]) {
            const Entry& entry = m_entries[size_t(e)];
            if (scan.foundAt[size_t(e)] == stamp || j + entry.words.size() > n)
                continue;
            bool inSequence = true;
            for (size_t w = 1; w < entry.words.size() && inSequence; ++w)
                inSequence = scan.ids[j + w] == entry.words[w];
            if (!inSequence)
                continue;
            scan.foundAt[size_t(e)] = stamp;
            if (entry.keep) {
                ++held;
            } else {
                leftOut = true;
                if (counts)
                    ++counts->leaveOutRemoved[entry.index];
            }
        }
    }
    const bool holdsAll = held == m_keepEntries.size();
    if (!holdsAll && counts) {
        for (const int e : m_keepEntries) {
            if (scan.foundAt[size_t(e)] != stamp)
                ++counts->keepOnlyRemoved[m_entries[size_t(e)].index];
        }
    }
    return !leftOut && holdsAll;
}

WordFilterResult WordFilter::apply(const QStringList& lines, ProgressSink* progress) const
{
    WordFilterResult result;
    // One count for each row of the user's lists, blank rows included.
    result.leaveOutRemoved.fill(0, m_leaveOutRows);
    result.keepOnlyRemoved.fill(0, m_keepOnlyRows);
    if (isEmpty()) {
        result.lines = lines;
        return result;
    }

    Scan scan;
    scan.foundAt.assign(m_entries.size(), 0);
    ProgressRule rule(progress);
    result.lines.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        rule.step(int(i));
        const QString& line = lines.at(i);
        if (judge(GridLine::phrase(line), scan, &result))
            result.lines.append(line);
        else
            ++result.removed;
    }
    return result;
}

WordFilterResult WordFilter::applyRows(GridRows& rows, ProgressSink* progress) const
{
    WordFilterResult result;
    result.leaveOutRemoved.fill(0, m_leaveOutRows);
    result.keepOnlyRemoved.fill(0, m_keepOnlyRows);
    if (isEmpty())
        return result;

    Scan scan;
    scan.foundAt.assign(m_entries.size(), 0);
    ProgressRule rule(progress);
    QList<quint32> kept;
    kept.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        rule.step(int(i));
        if (judge(rows.parts(i).phrase, scan, &result))
            kept.append(quint32(i));
        else
            ++result.removed;
    }
    if (result.removed > 0)
        rows = rows.picked(kept);
    return result;
}

bool WordFilter::keeps(QStringView phrase) const
{
    if (isEmpty())
        return true;
    Scan scan;
    scan.foundAt.assign(m_entries.size(), 0);
    return judge(phrase, scan, nullptr);
}

WordFilterResult mergeWithLists(const PhraseList& phrases, const QStringList& weights,
                                const WordFilter& filter, ProgressSink* progress)
{
    // Phrases equal by the merge's a-z rule have the same words, so filtering
    // the merged lines gives what filtering the phrases would, over fewer lines.
    return filter.apply(ResultOps::mergeIntoGrid(phrases, weights, progress), progress);
}
