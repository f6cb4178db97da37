#pragma once

#include "cli/CliOptions.h"
#include "core/feeds/SourceList.h"

#include <optional>

// The suggestion feeds of pelikard-cli: the sources file beside the options
// file (the window's own), and the source a research asks.
namespace CliSources
{

// `pelikard-cli source add|list|remove`; returns the exit status.
int run(const CliOptions::Sources& options);

// The source --source names (a source's name, a template, a site whose page
// announces its feed) with the expansions asked for; the built-in service
// without one. None, with the exit status, after telling why on standard error.
std::optional<FeedSource> choose(const CliOptions::Research& options, int* status);

} // namespace CliSources
