#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The text of a table file as UTF-8, for readers that work on bytes. Tools
// write UTF-8 with or without a byte-order mark, or UTF-16 (little-endian with
// a mark, from spreadsheet and planner exports). A NUL is no text: it reads as
// U+FFFD, the character for one that could not be read, and the rest of the
// cell and the file still read.
namespace FileText
{

// A view of `bytes`, or of `*converted` when the text had to be re-encoded.
QByteArrayView utf8(const QByteArray& bytes, QByteArray* converted);

} // namespace FileText
