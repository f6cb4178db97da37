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

// The peak resident memory of this program image (since its last exec), in MB;
// -1 where it cannot be read. getrusage's peak of a child spawned with
// posix_spawn starts from its parent's peak, this one from nothing.
inline double imagePeakMb()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long kb = -1;
    while (kb < 0 && std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) != 1)
            kb = -1;
    std::fclose(status);
    return kb < 0 ? -1 : double(kb) / 1024;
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
