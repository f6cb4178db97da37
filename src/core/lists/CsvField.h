#pragma once

#include <QStringView>
#include <initializer_list>

class PieceWriter;

// CSV as RFC 4180 has it: a field holding a comma, a quotation mark, CR or
// LF goes in quotation marks, its quotation marks doubled; rows end in CR LF.
// A cell a spreadsheet would take for a formula gets an apostrophe in front
// (CellGuard.h); a weight that is a number does not.
namespace CsvField
{

// A cell of a row: text, or a weight (a number, or text like any other).
struct Cell {
    // Anything a QStringView is made of: literals, QString, views.
    template <typename Text>
    Cell(const Text& cell, bool isWeight = false) : text(cell), weight(isWeight)
    {
    }
    QStringView text;
    bool weight = false;
};

inline Cell weight(QStringView text)
{
    return Cell(text, true);
}

void append(PieceWriter& out, QStringView field);
void appendWeight(PieceWriter& out, QStringView weight);
// Fields joined by commas, then CR LF.
void appendRow(PieceWriter& out, std::initializer_list<Cell> cells);

} // namespace CsvField
