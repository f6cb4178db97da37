#pragma once

#include <QByteArrayView>
#include <QString>

// Rows of cells from delimited UTF-8 text. Quoted text follows RFC 4180,
// leniently: a stray quote is kept as a character. A row whose quotation mark
// is never closed is refused, not taken with the rest of the text as one cell:
// reading goes on with the line after the one it began on. Unquoted text is
// split at line breaks and the delimiter only. A blank line is no row; cells
// keep their blanks.
namespace TableRows
{

class Sink
{
public:
    virtual ~Sink() = default;
    // The bytes are valid only during the call.
    virtual void cell(int column, QByteArrayView bytes) = 0;
    virtual void rowEnd() = 0;
    // The row begun at byte `at` of the text is refused (cells of it given
    // already are void), and with it `rows` rows in all: more than one only
    // when so many quotation marks are left open that reading each row after
    // them once more would take far longer than the text is worth, and all
    // rows from there on are refused.
    virtual void rowsRefused(qsizetype at, qsizetype rows) = 0;
};

// False, with `problem` set, only when memory ran out.
bool read(QByteArrayView text, char delimiter, bool quoted, Sink& sink, QString* problem);
// Quoted text given to the library, every line of it: slower, the same rows.
// What `read` gives is checked against it.
bool readWithLibraryOnly(QByteArrayView text, char delimiter, Sink& sink, QString* problem);

} // namespace TableRows
