/*
 * Turns readings of three POSIX clocks into seconds as a double; the monotonic one has an
 * arbitrary start, so only its differences mean anything.
 */
#include "cpu_clocks.h"

#include <time.h>

namespace {

double secondsOf(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

double wallSeconds() { return secondsOf(CLOCK_MONOTONIC); }
double threadCpuSeconds() { return secondsOf(CLOCK_THREAD_CPUTIME_ID); }
double processCpuSeconds() { return secondsOf(CLOCK_PROCESS_CPUTIME_ID); }
