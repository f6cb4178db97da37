#pragma once

#include "core/history/HistoryDatabase.h"

#include <QString>

// Opening the history file for a store, as every program does it: its folder
// made, and a file that is no history file or is damaged set aside so a new
// one starts in its place.
namespace HistoryOpening
{

struct Opened {
    bool ok = false;
    // Unless opened: names the file and says why.
    QString error;
    // When a bad file was set aside: what happened to it, naming both files.
    QString setAside;
};

Opened open(HistoryDatabase& database, const QString& path, bool setAsideBad);

} // namespace HistoryOpening
