#pragma once

#include "core/results/GridRows.h"
#include "core/results/TextArena.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// The phrases of a run as the history store takes them: each phrase's UTF-8
// bytes where they already lie (the grid's arenas), read once, with its weight.
// Only a phrase cell the arenas do not hold whole (a weight holding "=") is
// put together here, and a text UTF-8 cannot hold (a lone half of a surrogate
// pair) stays a string.
//
// Holds the rows it was made from, so the bytes stay while it lives; moved,
// never copied.
class RunPhrases
{
public:
    RunPhrases() = default;
    RunPhrases(RunPhrases&&) noexcept = default;
    RunPhrases& operator=(RunPhrases&&) noexcept = default;
    RunPhrases(const RunPhrases&) = delete;
    RunPhrases& operator=(const RunPhrases&) = delete;
    ~RunPhrases() = default;

    // As pelikard-cli takes its output lines: the phrase cell is all after the
    // line's first "=" (the line itself without one), a row whose phrase cell is
    // empty is left out, and the weight is the weight cell as a number, 0 where
    // the line has no "=" or the cell is no number.
    static RunPhrases fromRows(const GridRows& rows);
    // Phrase i with weight i, each as it is; the lists are of one size.
    static RunPhrases fromLists(const QStringList& phrases, const QList<qint32>& weights);

    qsizetype size() const { return qsizetype(m_items.size()); }
    qint32 weight(qsizetype i) const { return m_items[size_t(i)].weight; }
    // False for a text kept as a string; its utf8() is empty then.
    bool isUtf8(qsizetype i) const { return m_items[size_t(i)].aside < 0; }
    QByteArrayView utf8(qsizetype i) const { return m_items[size_t(i)].utf8; }
    QString text(qsizetype i) const;

    // Each phrase once, the first of those the merge takes for one (a to z
    // matching A to Z), in the order of the history's phrase key: code point
    // order with a to z as A to Z.
    std::vector<qsizetype> keyOrder() const;

private:
    struct Item {
        QByteArrayView utf8;
        qint32 weight = 0;
        qint32 aside = -1;
    };
    void add(QStringView text, qint32 weight);

    GridRows m_rows;
    TextArena m_made;
    std::vector<QString> m_aside;
    std::vector<Item> m_items;
};
