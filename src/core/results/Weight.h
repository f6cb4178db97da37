#pragma once

#include <QStringView>
#include <optional>

// A weight is held as text; where it is compared it must read as a 32-bit
// signed decimal: optional leading blanks, an optional sign, digits, nothing else.
std::optional<qint32> parseWeight(QStringView text);
