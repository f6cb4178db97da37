#pragma once

#include "cli/CliOptions.h"
#include "core/feeds/SourceList.h"

// `pelikard-cli research`: the window's research for each term in turn on
// the same engine, the phrases of all terms merged and sorted as the
// window's finishing sequence does, written in the format asked for. Each
// run keeps a journal as the window does, one of its own in pelikard-cli's
// data folder, so a run that was killed goes on with --resume while others
// run beside it. Returns the exit status.
// A research on a feed asks `source` instead of the service.
int runResearch(const CliOptions::Research& options, const FeedSource& source);
