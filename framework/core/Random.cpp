/*
 * Both draws advance one shared 64-bit Mersenne Twister, so a seed replays the same values only
 * while the calls keep their order.
 */
#include "framework/core/Random.h"

#include <chrono>
#include <random>

namespace {
std::mt19937_64& Generator() {
    static std::mt19937_64 generator;
    return generator;
}
}  // namespace

void Random::Seed(std::uint64_t seed) { Generator().seed(seed); }

void Random::SeedFromClock() {
    Seed(static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

int Random::Int(int n) {
    if (n <= 0) return 0;
    // The distribution includes both ends, hence n - 1: Int(6) gives 0 to 5.
    return std::uniform_int_distribution<int>(0, n - 1)(Generator());
}

double Random::Real() {
    // generate_canonical may round up to exactly 1.0 on some libraries; keep [0, 1).
    double value = std::generate_canonical<double, 53>(Generator());
    return value < 1.0 ? value : std::nextafter(1.0, 0.0);
}
