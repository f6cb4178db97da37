#pragma once

#include "core/results/GridRows.h"

#include <QString>
#include <QStringList>
#include <optional>

// What the copy views put on the clipboard.
namespace ClipboardText
{

// The lines joined by CR LF; nothing for no text at all (no lines, or one
// empty line), which leaves the clipboard as it was.
std::optional<QString> of(const QStringList& lines);
// The same for `lines` lines already joined by CR LF.
std::optional<QString> of(const QString& joined, qsizetype lines);

// The rows' lines joined by CR LF, made from their bytes in one piece; nothing
// when a line holds a line break of its own or a text UTF-8 cannot hold, whose
// lines are then taken one by one.
std::optional<QString> joinedRows(const GridRows& rows);

} // namespace ClipboardText
