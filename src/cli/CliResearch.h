#pragma once

#include "cli/CliOptions.h"

// `pelikard-cli research`: the window's research for each term in turn on
// the same engine, the phrases of all terms merged and sorted as the
// window's finishing sequence does, written in the format asked for. Each
// research keeps the window's journal (in pelikard-cli's own data folder), so
// a run that was killed goes on with --resume. Returns the exit status.
int runResearch(const CliOptions::Research& options);
