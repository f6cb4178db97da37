/*
 * Prints the problem, then the help hint, on standard error and returns the usage-error exit
 * status.
 */
#include "cli/UsageError.h"

#include "cli/CliOptions.h"
#include "cli/ExitStatus.h"
#include "cli/Printing.h"

#include <cstdio>

int usageError(const QString& problem)
{
    printProblem(problem);
    printLine(CliOptions::tryHelp());
    return UsageError;
}
