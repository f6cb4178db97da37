#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class ProgressSink;

// Phrases that say the same: the same stems of their significant words, in
// any order ("red shoes", "shoes red", "red shoe").
struct PhraseGroup {
    // The grid line whose phrase names the group: its largest weight, the
    // first of equal ones.
    int named = 0;
    // The members' weights added up; a weight that is no number adds nothing.
    qint64 weight = 0;
    // Grid lines, in grid order.
    QList<int> members;
};

namespace PhraseGroups
{

// Words are folded and cut as the word lists do; the language's stop words
// (StopWords) are left aside unless a phrase has nothing else. A phrase
// without any word is a group of its own. Groups come largest weight first,
// then in the order of their first member. Empty when the language is not one
// of Stemmer::languages().
std::optional<QList<PhraseGroup>> group(const QStringList& lines, const QString& language,
                                        ProgressSink* progress = nullptr);

} // namespace PhraseGroups
