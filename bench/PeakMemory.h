#pragma once

#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

// The process's peak resident memory so far, in MB.
inline double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

// The process's resident memory now, in MB; -1 where it cannot be read.
inline double currentRssMb()
{
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return -1;
    long size = 0, resident = -1;
    if (std::fscanf(statm, "%ld %ld", &size, &resident) != 2)
        resident = -1;
    std::fclose(statm);
    return resident < 0 ? -1 : double(resident) * double(sysconf(_SC_PAGESIZE)) / (1 << 20);
}
