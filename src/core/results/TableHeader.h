#pragma once

#include <QByteArrayView>
#include <QStringList>
#include <optional>

// The header row of a table file: the first of its opening lines that names a
// phrase column ("Keyword", "Search term" or "Phrase", in any case); lines
// before it, such as a planner's title and date range, are passed over. The
// delimiter is the comma, tab or semicolon that splits that line into the most
// cells.
namespace TableHeader
{

struct Columns {
    char delimiter = ',';
    int phrase = -1;
    // -1 when no column names a count.
    int count = -1;
    // Where the row after the header starts.
    qsizetype dataStart = 0;
};

// How many lines from the top may come before the header.
constexpr int linesSearched = 20;

// `preferred` wins when delimiters split the line alike.
std::optional<Columns> find(QByteArrayView text, bool quoted, char preferred);

// The leftmost cell naming a phrase; -1 when none does.
int phraseColumn(const QStringList& cells);
// The cell naming a count, by the first name in the order "Avg. monthly
// searches", "Searches", "Search volume", "Volume", "Count", "Weight"; -1 when none does.
int countColumn(const QStringList& cells);

} // namespace TableHeader
