#pragma once

// Small helpers the benchmarks share: timing (process CPU from bench/ProcessStats.h) and a
// table row of median, min and max.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/ProcessStats.h"

namespace Bench {

using Clock = std::chrono::steady_clock;

inline double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Stats {
    size_t runs = 0;
    double median = 0, min = 0, max = 0;
};

inline Stats Summarize(std::vector<double> samples) {
    Stats stats;
    if (samples.empty()) return stats;
    std::sort(samples.begin(), samples.end());
    stats.runs = samples.size();
    const size_t middle = samples.size() / 2;
    stats.median =
        samples.size() % 2 != 0 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
    stats.min = samples.front();
    stats.max = samples.back();
    return stats;
}

// The value of `--name N` on the command line, at least 1; `fallback` without it.
inline int CountOption(int argc, char** argv, const char* name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) return std::max(1, std::atoi(argv[i + 1]));
    }
    return fallback;
}

inline void PrintHeader() {
    std::printf("%-46s %6s %10s %10s %10s\n", "case", "runs", "median ms", "min ms", "max ms");
}

inline void PrintRow(const char* label, const Stats& stats) {
    std::printf("%-46s %6zu %10.3f %10.3f %10.3f\n", label, stats.runs, stats.median, stats.min,
                stats.max);
}

}  // namespace Bench
