#pragma once

#include <cstdint>

// The one process-wide pseudo-random generator. Seeded once from the clock by the
// application at start; tests seed it themselves to replay what it drew.
namespace Random {
void Seed(std::uint64_t seed);
void SeedFromClock();
// Uniform integer in [0, n); 0 when n <= 0.
int Int(int n);
// Uniform real in [0, 1).
double Real();
}  // namespace Random
