#pragma once

#include <QByteArrayView>
#include <QString>

// Rows of cells from delimited UTF-8 text. Quoted text follows RFC 4180,
// leniently: a stray quote is kept as a character and an unclosed quote runs
// to the end. Unquoted text is split at line breaks and the delimiter only.
// A blank line is no row; cells keep their blanks.
namespace TableRows
{

class Sink
{
public:
    virtual ~Sink() = default;
    // The bytes are valid only during the call.
    virtual void cell(int column, QByteArrayView bytes) = 0;
    virtual void rowEnd() = 0;
};

// False, with `problem` set, only when memory ran out.
bool read(QByteArrayView text, char delimiter, bool quoted, Sink& sink, QString* problem);

} // namespace TableRows
