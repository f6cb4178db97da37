#pragma once

#include <QStringView>
#include <initializer_list>

class PieceWriter;

// CSV as RFC 4180 has it: a field holding a comma, a quotation mark, CR or
// LF goes in quotation marks, its quotation marks doubled; rows end in CR LF.
namespace CsvField
{

void append(PieceWriter& out, QStringView field);
// Fields joined by commas, then CR LF.
void appendRow(PieceWriter& out, std::initializer_list<QStringView> fields);

} // namespace CsvField
