#pragma once

#include <QString>
#include <optional>

// The folder the file dialogs start in, kept between runs in a file of its
// own beside the options file ("okw_folder.cfg"): one line, the folder's path
// in UTF-8, ending in CR LF. The options file keeps its three lines.
namespace DialogFolderFile
{

inline constexpr char fileName[] = "okw_folder.cfg";

// The folder recorded in the settings folder; empty when none was (the file
// missing, unreadable or empty).
QString read(const QString& settingsFolder);
// Written whole or not at all; on failure the file's path in the system's
// notation, ": " and the system's reason.
std::optional<QString> write(const QString& settingsFolder, const QString& dialogFolder);

} // namespace DialogFolderFile
