#include "core/research/Pause.h"

#include <cerrno>
#include <ctime>
#ifdef __linux__
#include <sys/prctl.h>
#endif

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void sleepMilliseconds(quint32 ms, qint64 fromNs)
{
#ifdef __linux__
    // The default timer slack adds about a tenth to a 1 ms pause; a pause is
    // the user's setting, not a hint.
    static const bool exact = prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0) == 0;
    Q_UNUSED(exact);
#endif
    const qint64 until = fromNs + qint64(ms) * 1'000'000;
    const timespec deadline{time_t(until / 1'000'000'000), long(until % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}
