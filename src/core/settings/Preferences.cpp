/*
 * Converts stored options into preferences and back into option lines, rejecting invalid bandwidth
 * indices.
 */
#include "core/settings/Preferences.h"

Preferences Preferences::fromStored(const Settings::Options& stored)
{
    Preferences chosen;
    chosen.showHints = stored.showHints;
    chosen.autoSkip = stored.autoSkip;
    if (stored.bandwidthIndex) {
        const int index = *stored.bandwidthIndex;
        // An index that pauseForBandwidth() rejects becomes -1; an absent index keeps the default.
        chosen.bandwidthIndex = Settings::pauseForBandwidth(index) ? index : -1;
    }
    return chosen;
}

QStringList Preferences::lines() const
{
    return Settings::optionLines(autoSkip, showHints, bandwidthIndex);
}
