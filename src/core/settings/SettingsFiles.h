#pragma once

#include "core/settings/Settings.h"

#include <QString>
#include <QStringList>

// Reading and writing the options and history files of a settings folder.
namespace Settings
{

struct Stored {
    Options options;
    QStringList history;
};

// Which folder holds them: SettingsFolder.h.

// Both files of the folder. A file that is missing or cannot be read gives its
// defaults (all three options, an empty history) without a word.
Stored load(const QString& folder);

// Writes the options file, then the history file, each whole or not at all; one
// that fails does not stop the other. For each failure one line: the file's
// path in the system's notation, ": " and the system's reason.
QStringList save(const QString& folder, const QStringList& optionLines, const QStringList& history);

} // namespace Settings
