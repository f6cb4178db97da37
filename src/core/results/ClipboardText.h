#pragma once

#include <QStringList>
#include <optional>

// What the copy views put on the clipboard.
namespace ClipboardText
{

// The lines joined by CR LF; nothing for no text at all (no lines, or one
// empty line), which leaves the clipboard as it was.
std::optional<QString> of(const QStringList& lines);

} // namespace ClipboardText
