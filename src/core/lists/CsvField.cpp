/*
 * Writes CSV fields and rows into a PieceWriter, quoting a field only when it must be and putting
 * an apostrophe in front when CellGuard asks for one.
 */
#include "core/lists/CsvField.h"

#include "core/files/PieceWriter.h"
#include "core/results/CellGuard.h"

namespace CsvField
{

namespace
{

void put(PieceWriter& out, QStringView field, bool guard)
{
    // One comma, quotation mark, CR or LF is enough to need quoting, so the scan stops at the
    // first.
    bool quote = false;
    for (const QChar c : field) {
        const char16_t u = c.unicode();
        if (u == u',' || u == u'"' || u == u'\r' || u == u'\n') {
            quote = true;
            break;
        }
    }
    if (!quote) {
        if (guard)
            out.append("'");
        out.appendUtf8(field);
        return;
    }
    // The apostrophe goes inside the opening quotation mark, so it stays part of the cell's text.
    out.append(guard ? "\"'" : "\"");
    qsizetype from = 0;
    // Each run up to and including a quotation mark is copied, then one more mark doubles it: a"b
    // becomes "a""b".
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == u'"') {
            out.appendUtf8(field.mid(from, i + 1 - from));
            out.append("\"");
            from = i + 1;
        }
    }
    out.appendUtf8(field.mid(from));
    out.append("\"");
}

} // namespace

void append(PieceWriter& out, QStringView field)
{
    put(out, field, CellGuard::needed(field, true));
}

void appendWeight(PieceWriter& out, QStringView weight)
{
    put(out, weight, CellGuard::neededForWeight(weight, true));
}

void appendRow(PieceWriter& out, std::initializer_list<Cell> cells)
{
    bool first = true;
    for (const Cell& cell : cells) {
        if (!first)
            out.append(",");
        first = false;
        if (cell.weight)
            appendWeight(out, cell.text);
        else
            append(out, cell.text);
    }
    out.append("\r\n");
}

} // namespace CsvField
