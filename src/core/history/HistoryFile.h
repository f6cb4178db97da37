#pragma once

#include "core/history/HistoryDatabase.h"

#include <QString>

// The one history file every research of the user goes to, the window's and
// pelikard-cli's alike: history.sqlite in the user's data folder.
namespace HistoryFile
{

QString path();

struct Opened {
    bool ok = false;
    // Unless opened: names the file and says why.
    QString error;
    // When a bad file was set aside: says so, naming both files.
    QString setAside;
};

// Opens the file at `file`, making its folder. A file that is no history file
// or is damaged is set aside when `setAsideBad` and a new one started.
Opened open(HistoryDatabase& database, bool setAsideBad, const QString& file = path());

} // namespace HistoryFile
