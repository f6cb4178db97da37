#pragma once

#include <QString>
#include <optional>

// Whether the window keeps every research in the history file, kept between
// runs in a file of its own beside the options file ("okw_remember.cfg"): one
// line, "true" or "false", ending in CR LF. The options file keeps its three lines.
namespace RememberFile
{

inline constexpr char fileName[] = "okw_remember.cfg";

// On unless the file says exactly "false": missing, unreadable or anything
// else keeps every research.
bool read(const QString& settingsFolder);
// Written whole or not at all; on failure the file's path in the system's
// notation, ": " and the system's reason.
std::optional<QString> write(const QString& settingsFolder, bool remember);

} // namespace RememberFile
