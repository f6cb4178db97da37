#pragma once

#include "cli/CliOptions.h"
#include "core/schedule/ScheduleUnits.h"

#include <optional>

// `pelikard-cli schedule`: researches run by a systemd user timer (or cron),
// added, listed and removed. Returns the exit status.
int runSchedule(const CliOptions::Schedule& schedule);

namespace CliSchedule
{

// $XDG_CONFIG_HOME/systemd/user, where the user manager finds the units.
QString folder();

struct Found {
    // Neither file is there.
    bool missing = true;
    // The units as written, null when they are someone else's or unreadable.
    std::optional<ScheduleUnits::Listed> listed;
    QString serviceText;
    QString timerText;
    // Why they are not listed.
    QString problem;
};
Found find(const QString& name);

// Prints to standard output; the exit status to give.
int print(const QString& text);

// The timer as the user manager has it: whether it is enabled, and its next run.
struct TimerState {
    bool enabled = false;
    QString nextRun;
};
TimerState timerState(const QString& name, bool managerRuns);

} // namespace CliSchedule

int listSchedules(const CliOptions::Schedule& schedule);
