#pragma once
// What the list tools made, as text, for comparing one way of making it with
// another: word counts, groups and a comparison, each cell as the user sees it.
#include "core/lists/ListComparison.h"
#include "core/lists/PhraseGroups.h"
#include "core/lists/WordCounts.h"
#include "core/results/GridRows.h"

#include <QStringList>

namespace ListText
{

using namespace Qt::StringLiterals;

// "word|phrases|weight" for each word, in their order.
inline QStringList counts(const QList<WordCount>& counts)
{
    QStringList out;
    for (const WordCount& c : counts)
        out.append(u"%1|%2|%3"_s.arg(c.word).arg(c.phrases).arg(c.weight));
    return out;
}

// "name|weight|count: weight=phrase ..." for each group, members as the rows' cells.
inline QStringList groups(const GridRows& rows, const PhraseGrouping& grouping)
{
    QStringList out;
    for (const PhraseGroup& group : grouping.groups) {
        QString text = u"%1|%2|%3|%4:"_s.arg(rows.phraseCell(group.named))
                           .arg(group.named)
                           .arg(group.weight)
                           .arg(group.count);
        for (const int m : grouping.membersOf(group))
            text += u" %1 %2=%3"_s.arg(m).arg(rows.weightCell(m), rows.phraseCell(m));
        out.append(text);
    }
    return out;
}

// Each part's rows by their places and cells, as the comparison window lists them.
inline QStringList comparison(const ListComparison& c)
{
    QStringList out;
    for (const int i : c.added)
        out.append(u"new %1 %2=%3"_s.arg(i).arg(c.current.weightCell(i), c.current.phraseCell(i)));
    for (const int i : c.gone)
        out.append(u"gone %1 %2=%3"_s.arg(i).arg(c.earlier.weightCell(i), c.earlier.phraseCell(i)));
    for (const WeightChange& w : c.changed)
        out.append(u"changed %1 %2 %3: %4 -> %5 (%6)"_s.arg(w.current).arg(w.earlier).arg(
            c.current.phraseCell(w.current), c.earlier.weightCell(w.earlier),
            c.current.weightCell(w.current),
            w.difference ? QString::number(*w.difference) : u"-"_s));
    return out;
}

} // namespace ListText
