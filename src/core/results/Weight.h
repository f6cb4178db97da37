#pragma once

#include <QByteArrayView>
#include <QStringView>
#include <optional>

// A weight is held as text; where it is compared it must read as a 32-bit
// signed decimal: optional leading blanks, an optional sign, digits, nothing else.
std::optional<qint32> parseWeight(QStringView text);
// The same for the text as UTF-8: a weight that reads holds ASCII alone.
std::optional<qint32> parseWeight(QByteArrayView text);
// The weight cell at the start of a line's UTF-8 bytes, the text before its
// first "=": the same as parseWeight of that text.
std::optional<qint32> parseWeightCell(QByteArrayView line);
