/*
 * Finds a table file's header line. It walks the first lines, skipping blank ones, and splits each
 * by the preferred delimiter and then by each of the others among comma, tab and semicolon. It
 * keeps the split with the most cells and stops at the first line that has a phrase column.
 * Splitting reuses TableRows::read with a sink that keeps only the first row's cells. Column names
 * match after trimming, with case ignored.
 */
#include "core/results/TableHeader.h"
#include "core/results/TableRows.h"

#include <QString>

#include <algorithm>
#include <array>

namespace TableHeader
{

namespace
{

using namespace Qt::StringLiterals;

const std::array phraseNames{u"keyword"_s, u"search term"_s, u"phrase"_s};
const std::array countNames{u"avg. monthly searches"_s,
                            u"searches"_s,
                            u"search volume"_s,
                            u"volume"_s,
                            u"count"_s,
                            u"weight"_s};

bool isNamed(const QString& cell, const QString& name)
{
    // Only the cell is trimmed, so "  Keyword " matches "keyword".
    return QStringView(cell).trimmed().compare(name, Qt::CaseInsensitive) == 0;
}

class FirstRow final : public TableRows::Sink
{
public:
    void cell(int, QByteArrayView bytes) override
    {
        // Cells after the first row's end are ignored.
        if (!m_done)
            m_cells.append(QString::fromUtf8(bytes));
    }
    void rowEnd() override { m_done = true; }
    // A mark left open in a title line: the cells before it still name columns.
    void rowsRefused(qsizetype, qsizetype) override { m_done = true; }
    const QStringList& cells() const { return m_cells; }

private:
    QStringList m_cells;
    bool m_done = false;
};

QStringList cellsOf(QByteArrayView line, char delimiter, bool quoted)
{
    FirstRow row;
    QString problem;
    // The reason for a refusal is dropped; the cells gathered before it are still used.
    TableRows::read(line, delimiter, quoted, row, &problem);
    return row.cells();
}

} // namespace

int phraseColumn(const QStringList& cells)
{
    // Cells form the outer loop, so the leftmost cell wins whichever phrase name it matches.
    for (qsizetype i = 0; i < cells.size(); ++i) {
        for (const QString& name : phraseNames) {
            if (isNamed(cells[i], name))
                return int(i);
        }
    }
    return -1;
}

int countColumn(const QStringList& cells)
{
    // Names form the outer loop, so the name order wins: for cells "Weight" and "Volume" the
    // result is 1.
    for (const QString& name : countNames) {
        for (qsizetype i = 0; i < cells.size(); ++i) {
            if (isNamed(cells[i], name))
                return int(i);
        }
    }
    return -1;
}

std::optional<Columns> find(QByteArrayView text, bool quoted, char preferred)
{
    qsizetype from = 0;
    int linesSeen = 0;
    while (from < text.size() && linesSeen < linesSearched) {
        qsizetype end = from;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        // A CR followed by LF counts as one break; a lone CR or LF counts as one on its own.
        qsizetype next = end + 1;
        if (end < text.size() && text[end] == '\r' && next < text.size() && text[next] == '\n')
            ++next;
        const QByteArrayView line = text.sliced(from, end - from);
        from = next;
        // Blank lines do not count toward linesSearched.
        if (line.trimmed().isEmpty())
            continue;
        ++linesSeen;
        Columns columns;
        columns.delimiter = preferred;
        QStringList cells = cellsOf(line, preferred, quoted);
        for (const char delimiter : {',', '\t', ';'}) {
            if (delimiter == preferred)
                continue;
            QStringList split = cellsOf(line, delimiter, quoted);
            // Only strictly more cells wins, so a tie keeps `preferred`. For "Keyword,Volume" with
            // tab preferred, the tab split gives 1 cell and the comma split 2, so comma wins.
            if (split.size() > cells.size()) {
                cells = std::move(split);
                columns.delimiter = delimiter;
            }
        }
        columns.phrase = phraseColumn(cells);
        // A line without a phrase column still counts as searched and is passed over.
        if (columns.phrase < 0)
            continue;
        columns.count = countColumn(cells);
        // When the header is the last line with no break after it, `from` is one past the end; for
        // "Keyword" it is 8 and is clamped to 7.
        columns.dataStart = std::min(from, text.size());
        return columns;
    }
    return std::nullopt;
}

} // namespace TableHeader
