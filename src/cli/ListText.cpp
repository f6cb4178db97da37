/*
 * Renders a header and rows as an aligned table, CSV or TSV. For CSV and TSV, any cell CellGuard
 * flags gets a leading quote mark so a spreadsheet does not read it as a formula. Table cells are
 * only flattened onto one line.
 */
#include "cli/ListText.h"

#include "core/results/CellGuard.h"

#include <algorithm>

namespace ListText
{

namespace
{

// Terms, sources and paths come from outside: a spreadsheet must not take one for a formula.
QString guarded(const QString& cell, bool withBreaks)
{
    return CellGuard::needed(cell, withBreaks) ? u'\'' + cell : cell;
}

// The guard runs first, so any added quote mark ends up inside the CSV quoting. Example: a"b
// becomes "a""b", and a cell without a comma, quote or line break is left bare.
QString csvCell(const QString& text)
{
    const QString cell = guarded(text, true);
    if (!cell.contains(u',') && !cell.contains(u'"') && !cell.contains(u'\n') &&
        !cell.contains(u'\r'))
        return cell;
    QString quoted = cell;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// A tab or line break inside a cell would make another column or row.
QString tsvCell(QString cell)
{
    for (QChar& c : cell)
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    return cell;
}

QString table(const QList<QStringList>& lines)
{
    // Each column is as wide as its widest cell, counting the header, which sets the number of
    // columns.
    QList<qsizetype> widths(lines.constFirst().size(), 0);
    for (const QStringList& line : lines)
        for (qsizetype i = 0; i < line.size(); ++i)
            widths[i] = std::max(widths[i], line.at(i).size());
    QString text;
    for (const QStringList& line : lines) {
        QString row;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QString cell = tsvCell(line.at(i));
            // Every column but the last is padded to its width plus 2, e.g. a width of 4 gives
            // "name  ".
            row += i + 1 < line.size() ? cell.leftJustified(widths.at(i) + 2) : cell;
        }
        text += row + u'\n';
    }
    return text;
}

} // namespace

QString format(const QStringList& header, const QList<QStringList>& rows,
               CliOptions::ListFormat format)
{
    QList<QStringList> lines{header};
    lines += rows;
    if (format == CliOptions::ListFormat::Table)
        return table(lines);
    QString text;
    for (const QStringList& line : std::as_const(lines)) {
        QStringList out;
        for (const QString& cell : line)
            out.append(format == CliOptions::ListFormat::Csv ? csvCell(cell)
                                                             : guarded(tsvCell(cell), false));
        text += out.join(format == CliOptions::ListFormat::Csv ? u',' : u'\t') + u'\n';
    }
    return text;
}

} // namespace ListText
