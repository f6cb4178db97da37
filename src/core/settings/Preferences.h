#pragma once

#include "core/settings/Settings.h"

#include <QStringList>

// The user's choices of the options dialog, as one value: what the dialog
// shows, hands back on OK, and what the options file keeps.
struct Preferences {
    bool showHints = true;
    bool autoSkip = true;
    // The entry of the bandwidth list; -1 for none (a stored number outside it).
    int bandwidthIndex = 0;

    friend bool operator==(const Preferences&, const Preferences&) = default;

    // As the options file has them; a file without a number keeps the first entry.
    static Preferences fromStored(const Settings::Options& stored);
    // The options file's lines.
    QStringList lines() const;
};
