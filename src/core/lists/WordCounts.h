#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class GridRows;
class ProgressSink;

// Each word of a grid's phrases, words compared as the word lists compare
// them (folded, whole words).
struct WordCount {
    // As the first phrase holding it writes it.
    QString word;
    // Phrases holding the word; a phrase holding it twice counts once.
    int phrases = 0;
    // Their weights added up; a weight that is no number adds nothing.
    qint64 weight = 0;
};

namespace WordCounts
{

// Largest summed weight first; then more phrases first; then in the order the
// words first appear. Each row's cells are read where the rows hold them.
QList<WordCount> count(const GridRows& rows, ProgressSink* progress = nullptr);
// The same for grid lines ("weight=phrase").
QList<WordCount> count(const QStringList& lines, ProgressSink* progress = nullptr);

} // namespace WordCounts
