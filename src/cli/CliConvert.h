#pragma once

#include "cli/CliOptions.h"

// `pelikard-cli convert`: a results file read by the ending of its name and
// written in the format --format or the output's name gives, to a file whole
// or not at all, or to standard output. Returns the exit status.
int runConvert(const CliOptions::Convert& convert);
