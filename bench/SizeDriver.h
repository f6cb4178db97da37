#pragma once

#include "Child.h"
#include "Report.h"

#include <cstdlib>
#include <functional>

// A benchmark driver run at 100k, 1m and 4m unless told other sizes: its
// options, an offscreen platform for the children, one report and one work
// folder, then each size in turn; 1 when a measurement failed or outputs
// differed, whatever the figures.
using BenchSize = std::function<bool(long, const DriverOptions&, Report&, const WorkDir&)>;

inline int runSizes(int argc, char** argv, const BenchSize& benchSize)
{
    const DriverOptions options = parseDriverOptions(argc, argv, {100000, 1000000, 4000000});
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Report report(options);
    const WorkDir dir;
    bool ok = true;
    for (long size : options.sizes)
        ok = benchSize(size, options, report, dir) && ok;
    return ok && !report.failed() ? 0 : 1;
}
