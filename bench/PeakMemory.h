#pragma once

#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

// The peak resident memory of this program image (since its last exec), in
// MB. getrusage's peak would do in a process of its own, but a child spawned
// with posix_spawn starts from its parent's peak there; this one starts from
// nothing. Falls back to getrusage where /proc cannot be read.
inline double peakRssMb()
{
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        long kb = -1;
        while (kb < 0 && std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "VmHWM: %ld kB", &kb) != 1)
                kb = -1;
        std::fclose(status);
        if (kb >= 0)
            return double(kb) / 1024;
    }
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
