#pragma once

#include "HostileCases.h"

#include <QString>

// One fresh process's hostile case: reads the page file with HtmlDocument::parse,
// or serves the file (or a body without end) on loopback and loads it through a
// PageLoader. Prints the figures, then the outcome in words:
//   ms=X peak_mb=Y read=0|1 cells=N links=M
//   outcome: read, N cells, M links | refused: REASON
// ms is the decode and parse, or Navigate to the document complete. Returns 1
// when the case did not come to an end.
int runHostileCase(const HostileCases::Case& hostile, const QString& file);
