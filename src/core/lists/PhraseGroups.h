#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <span>

class GridRows;
class ProgressSink;

// Phrases that say the same: the same stems of their significant words, in
// any order ("red shoes", "shoes red", "red shoe").
struct PhraseGroup {
    // The grid line whose phrase names the group: its largest weight, the
    // first of equal ones.
    int named = 0;
    // The members' weights added up; a weight that is no number adds nothing.
    qint64 weight = 0;
    // Where its members stand in PhraseGrouping::members.
    int first = 0;
    int count = 0;
};

struct PhraseGrouping {
    // Largest weight first, then in the order of their first member.
    QList<PhraseGroup> groups;
    // Grid lines, group after group, each group's in grid order. One list for
    // all, so a million phrases make no million small lists.
    QList<int> members;

    std::span<const int> membersOf(const PhraseGroup& group) const
    {
        return {members.constData() + group.first, size_t(group.count)};
    }
};

namespace PhraseGroups
{

// Words are folded and cut as the word lists do; the language's stop words
// (StopWords) are left aside unless a phrase has nothing else. A phrase
// without any word is a group of its own. Empty when the language is not one
// of Stemmer::languages(). Each row's cells are read where the rows hold them.
std::optional<PhraseGrouping> group(const GridRows& rows, const QString& language,
                                    ProgressSink* progress = nullptr);
// The same for grid lines ("weight=phrase").
std::optional<PhraseGrouping> group(const QStringList& lines, const QString& language,
                                    ProgressSink* progress = nullptr);

} // namespace PhraseGroups
