#include "core/results/CellGuard.h"
#include "core/results/CsvFile.h"
#include "core/results/FileText.h"
#include "core/results/GridLine.h"
#include "core/results/PlannerCount.h"
#include "core/results/TableHeader.h"
#include "core/results/TableRows.h"
#include "core/results/Weight.h"

#include <QStringDecoder>

namespace CsvFile
{

namespace
{

// Each row becomes one grid line. A count that already reads as a weight is
// kept as written; a planner's count becomes its number; any other text is
// kept as the weight, as a raw file keeps it.
class GridLines final : public TableRows::Sink
{
public:
    GridLines(int phraseColumn, int countColumn)
        : m_phraseColumn(phraseColumn), m_countColumn(countColumn)
    {
    }

    void cell(int column, QByteArrayView bytes) override
    {
        if (column == m_phraseColumn)
            m_phrase.append(CellGuard::removed(bytes));
        else if (column == m_countColumn)
            m_count.append(CellGuard::removed(bytes));
    }

    void rowsRefused(qsizetype at, qsizetype rows) override
    {
        m_count.truncate(0);
        m_phrase.truncate(0);
        m_refusedAt.append(at);
        m_refusedRows += rows;
    }

    void rowEnd() override
    {
        // One allocation for the line: no UTF-8 text has fewer bytes than UTF-16 units.
        QString line(m_count.size() + 1 + m_phrase.size(), Qt::Uninitialized);
        QChar* const begin = line.data();
        QChar* out = m_decoder.appendToBuffer(begin, m_count);
        *out++ = u'=';
        out = m_decoder.appendToBuffer(out, m_phrase);
        line.truncate(out - begin);
        // The weight is what the grid takes as one: up to the first "=", even
        // when the count cell held one.
        const QStringView weight = GridLine::weight(line);
        std::optional<qint32> count;
        if (!parseWeight(weight) && (count = PlannerCount::read(weight)))
            line.replace(0, weight.size(), QString::number(*count));
        m_lines.append(std::move(line));
        // Emptied, not freed: the next row reuses the room.
        m_count.truncate(0);
        m_phrase.truncate(0);
    }

    QStringList take() { return std::move(m_lines); }

    // The lines, from 1, of the rows refused, for rows that begin at `start` of `text`.
    Refused refused(QByteArrayView text, qsizetype start) const
    {
        Refused refused;
        refused.rows = m_refusedRows;
        qsizetype line = 1;
        qsizetype at = 0;
        for (const qsizetype offset : m_refusedAt) {
            for (; at < start + offset; ++at) {
                if (text[at] == '\n' ||
                    (text[at] == '\r' && (at + 1 == text.size() || text[at + 1] != '\n')))
                    ++line;
            }
            refused.lines.append(line);
        }
        return refused;
    }

private:
    const int m_phraseColumn;
    const int m_countColumn;
    QByteArray m_phrase;
    QByteArray m_count;
    // Like a raw file's lines, a U+FEFF starting a cell is text.
    QStringDecoder m_decoder{QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                         QStringConverter::Flag::ConvertInitialBom};
    QStringList m_lines;
    QList<qsizetype> m_refusedAt;
    qsizetype m_refusedRows = 0;
};

} // namespace

std::optional<QStringList> parse(Dialect dialect, const QByteArray& bytes, QString* problem,
                                 Refused* refused)
{
    QByteArray converted;
    const QByteArrayView text = FileText::utf8(bytes, &converted);
    const bool quoted = dialect == Dialect::Csv;
    const auto columns = TableHeader::find(text, quoted, quoted ? ',' : '\t');
    if (!columns) {
        *problem =
            QStringLiteral("no header row names a phrase column (Keyword, Search term or Phrase)");
        return std::nullopt;
    }
    GridLines lines(columns->phrase, columns->count);
    const QByteArrayView rows = text.sliced(columns->dataStart);
    if (!TableRows::read(rows, columns->delimiter, quoted, lines, problem))
        return std::nullopt;
    if (refused)
        *refused = lines.refused(text, columns->dataStart);
    return lines.take();
}

} // namespace CsvFile
