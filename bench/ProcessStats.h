#pragma once

// What this whole process has cost so far: the CPU time of all its threads and its peak
// resident memory. Whole-process figures, because the software renderer draws on
// threads of its own, and most of a frame's cost is theirs.
//
// Under Wine the Windows calls need no help: GetProcessTimes and PeakWorkingSetSize come
// from the Linux process's own /proc figures, so they count Mesa's llvmpipe threads too,
// though Wine never made those threads (checked against /proc/<pid>/stat and VmHWM while
// the game spun a stage: equal to the 10 ms tick). Reading Z:\proc\self\... instead would
// be wrong: wineserver opens files for the process, so "self" is wineserver.

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <psapi.h>
#else
#include <sys/resource.h>
#include <ctime>
#endif

namespace Bench {

#ifdef _WIN32

inline double ProcessCpuMilliseconds() {
    FILETIME created{}, exited{}, kernel{}, user{};
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto milliseconds = [](FILETIME t) {  // counted in 100 ns
        return double((ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e4;
    };
    return milliseconds(kernel) + milliseconds(user);
}

inline long PeakResidentKiB() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return long(counters.PeakWorkingSetSize / 1024);
}

#else

inline double ProcessCpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

inline long PeakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;  // Linux counts it in KiB
}

#endif

}  // namespace Bench
