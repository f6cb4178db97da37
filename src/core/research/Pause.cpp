#include "core/research/Pause.h"

#include <cerrno>
#include <ctime>
#ifdef __linux__
#include <sys/prctl.h>
#endif

void sleepMilliseconds(quint32 ms)
{
#ifdef __linux__
    // The default timer slack adds about a tenth to a 1 ms pause; a pause is
    // the user's setting, not a hint.
    static const bool exact = prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0) == 0;
    Q_UNUSED(exact);
#endif
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += time_t(ms / 1000);
    deadline.tv_nsec += long(ms % 1000) * 1'000'000L;
    if (deadline.tv_nsec >= 1'000'000'000L) {
        deadline.tv_nsec -= 1'000'000'000L;
        ++deadline.tv_sec;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}
