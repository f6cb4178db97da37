#pragma once

// What pelikard-cli tells the script that ran it.
enum ExitStatus : int {
    AllLoaded = 0,
    SomeSubPagesFailed = 1,
    // convert: the output is written, but rows of the input were refused.
    SomeInputRefused = 1,
    // schedule: systemd refused the units, or would not enable or disable the timer.
    ScheduleRefused = 1,
    UsageError = 2,
    ResultPageFailed = 3,
    OutputNotWritten = 4,
    // --resume found no journal, or one that cannot be read.
    NothingToResume = 5,
    // history: the history file cannot be opened, read or written.
    HistoryUnusable = 6,
};
