#include "core/history/RunPhrases.h"

#include "core/history/HistoryRows.h"
#include "core/results/PhraseKey.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace
{

// Eight bytes from `at` with a to z as A to Z, as a number that orders like
// the bytes; none past the end.
quint64 foldedWord(QByteArrayView bytes, qsizetype at)
{
    quint64 word = 0;
    if (at < bytes.size())
        std::memcpy(&word, bytes.data() + at, size_t(std::min<qsizetype>(8, bytes.size() - at)));
    return qFromBigEndian(PhraseKey::foldWord(word));
}

// UTF-8 in byte order is in code point order, as HistoryRows::foldedCompare
// orders the same texts; bytes before `from` are known to match.
int foldedCompare(QByteArrayView a, QByteArrayView b, qsizetype from)
{
    const qsizetype n = std::min(a.size(), b.size());
    qsizetype i = std::min(from, n);
    for (; i + 8 <= n; i += 8) {
        const quint64 x = foldedWord(a, i), y = foldedWord(b, i);
        if (x != y)
            return x < y ? -1 : 1;
    }
    for (; i < n; ++i) {
        const uchar x = uchar(PhraseKey::foldByte(a[i])), y = uchar(PhraseKey::foldByte(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// A phrase's place as far as its first sixteen bytes tell.
struct ByteKey {
    quint64 head = 0;
    quint64 tail = 0;
    qsizetype index = 0;
};

} // namespace

void RunPhrases::add(QStringView text, qint32 weight)
{
    // No text at all stays none, as its conversion gives none.
    if (text.isNull()) {
        m_items.push_back({{}, weight, -1});
        return;
    }
    if (!fitsUtf8(text)) {
        m_items.push_back({{}, weight, qint32(m_aside.size())});
        m_aside.push_back(text.toString());
        return;
    }
    m_made.append(text);
    m_items.push_back({m_made.utf8(m_made.size() - 1), weight, -1});
}

RunPhrases RunPhrases::fromRows(const GridRows& rows)
{
    RunPhrases phrases;
    phrases.m_rows = rows;
    phrases.m_items.reserve(size_t(rows.size()));
    for (qsizetype row = 0; row < rows.size(); ++row) {
        const GridRows::Parts parts = rows.parts(row);
        const qint32 weight = parts.separated ? rows.weightNumber(row).value_or(0) : 0;
        // The phrase entry is the phrase cell unless the weight holds "=",
        // which gives the rest of itself to the cell.
        const bool whole =
            !parts.separated || (parts.weight.isUtf8() && !parts.weight.utf8().contains('='));
        if (!whole) {
            const QString cell = rows.phraseCell(row);
            if (!cell.isEmpty())
                phrases.add(cell, weight);
        } else if (parts.phrase.isUtf8()) {
            if (!parts.phrase.utf8().isEmpty())
                phrases.m_items.push_back({parts.phrase.utf8(), weight, -1});
        } else {
            phrases.add(parts.phrase.string(), weight);
        }
    }
    return phrases;
}

RunPhrases RunPhrases::fromLists(const QStringList& phrases, const QList<qint32>& weights)
{
    RunPhrases run;
    const qsizetype n = std::min(phrases.size(), weights.size());
    run.m_items.reserve(size_t(n));
    for (qsizetype i = 0; i < n; ++i)
        run.add(phrases.at(i), weights.at(i));
    return run;
}

QString RunPhrases::text(qsizetype i) const
{
    const Item& item = m_items[size_t(i)];
    if (item.aside >= 0)
        return m_aside[size_t(item.aside)];
    QString text;
    utf8Into(item.utf8, text);
    return text;
}

std::vector<qsizetype> RunPhrases::keyOrder() const
{
    // The texts UTF-8 holds sorted by their bytes, the few others by their
    // characters, the two then merged in the one order both follow.
    std::vector<ByteKey> keys;
    std::vector<qsizetype> aside;
    keys.reserve(m_items.size());
    for (qsizetype i = 0; i < size(); ++i) {
        if (isUtf8(i))
            keys.push_back({foldedWord(utf8(i), 0), foldedWord(utf8(i), 8), i});
        else
            aside.push_back(i);
    }
    std::sort(keys.begin(), keys.end(), [&](const ByteKey& a, const ByteKey& b) {
        if (a.head != b.head)
            return a.head < b.head;
        if (a.tail != b.tail)
            return a.tail < b.tail;
        const int order = foldedCompare(utf8(a.index), utf8(b.index), 16);
        return order != 0 ? order < 0 : a.index < b.index;
    });
    std::vector<qsizetype> sorted;
    sorted.reserve(keys.size() + aside.size());
    for (const ByteKey& key : keys)
        sorted.push_back(key.index);
    std::vector<ByteKey>().swap(keys);

    const auto byText = [&](qsizetype a, qsizetype b) {
        const int order = HistoryRows::foldedCompare(text(a), text(b));
        return order != 0 ? order < 0 : a < b;
    };
    if (!aside.empty()) {
        std::sort(aside.begin(), aside.end(), byText);
        std::vector<qsizetype> merged(sorted.size() + aside.size());
        std::merge(sorted.begin(), sorted.end(), aside.begin(), aside.end(), merged.begin(),
                   byText);
        sorted.swap(merged);
    }

    // The first of each run of phrases the merge takes for one.
    std::vector<qsizetype> order;
    order.reserve(sorted.size());
    for (size_t k = 0; k < sorted.size(); ++k) {
        const qsizetype i = sorted[k];
        if (k > 0) {
            const qsizetype before = sorted[k - 1];
            const bool same = isUtf8(i) && isUtf8(before)
                                  ? PhraseKey::equalUtf8(utf8(i), utf8(before))
                                  : PhraseKey::equal(text(i), text(before));
            if (same)
                continue;
        }
        order.push_back(i);
    }
    return order;
}
