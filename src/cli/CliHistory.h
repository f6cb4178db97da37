#pragma once

#include "cli/CliOptions.h"

// `pelikard-cli history`: the runs the history file keeps, listed, shown,
// compared, followed for one phrase, deleted and pruned. Returns the exit status.
int runHistory(const CliOptions::History& history);
