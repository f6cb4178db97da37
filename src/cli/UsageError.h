#pragma once

#include <QString>

// A usage error on standard error: one line with the problem, one saying
// where the usage is. Returns the exit status for it.
int usageError(const QString& problem);
