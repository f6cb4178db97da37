#pragma once

#include <QString>
#include <optional>

// Whether every research is remembered in the history, kept in a file of its
// own beside the options file ("okw_remember.cfg"): one line, "on" or "off",
// ending in CR LF. A missing or unreadable file means on; only "off" is off.
namespace HistorySwitchFile
{

inline constexpr char fileName[] = "okw_remember.cfg";

bool read(const QString& settingsFolder);
// Written whole or not at all; on failure the file's path in the system's
// notation, ": " and the system's reason.
std::optional<QString> write(const QString& settingsFolder, bool remember);

} // namespace HistorySwitchFile
