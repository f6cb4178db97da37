#pragma once

#include <QByteArray>
#include <QStringList>
#include <optional>

// The options file ("okw_options.cfg") and the history file ("okw_list.cfg"),
// both kept beside the program.
namespace Settings
{

inline constexpr char optionsFileName[] = "okw_options.cfg";
inline constexpr char historyFileName[] = "okw_list.cfg";

struct Options {
    bool autoSkip = true;
    bool showHints = true;
    // Only when the third line is a decimal integer; it may lie outside the list.
    std::optional<int> bandwidthIndex;
};

// Lines end at CR LF or LF; a lone CR is part of its line.
QStringList splitOptionsText(const QByteArray& bytes);
// Exact comparisons: only "manuSkip" turns AutoSkip off, only "false" hints.
Options readOptions(const QStringList& lines);
QStringList optionLines(bool autoSkip, bool showHints, int bandwidthIndex);

// Pause after each sub-page for a bandwidth entry; none for no entry.
std::optional<quint32> pauseForBandwidth(int index);

} // namespace Settings
