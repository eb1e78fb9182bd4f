#pragma once
// Pseudo-random numbers that repeat exactly for a given seed on every platform and compiler:
// xoshiro256** seeded through splitmix64, with bounded draws done here rather than by the
// standard distributions (whose results differ between standard libraries).
//
// The process-wide source decides how new generators are seeded: from the system (random device
// and clock) unless a seed is set, by a test or by the setting "seed" (--set seed=N); with a
// seed, the n-th generator made after SetSeed is always the same, so a seeded run is repeatable.
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

class Random {
public:
    // Seeded by the process-wide source (see random::NewGenerator).
    Random();
    explicit Random(uint64_t seed);

    // The next 64 random bits.
    uint64_t Next();
    // Uniform in [0, bound); bound must be positive.
    uint64_t Below(uint64_t bound);
    // Uniform in [lo, hi], both included; needs lo <= hi.
    int Range(int lo, int hi);
    // Uniform in [0, 1), with 53 random bits.
    double NextDouble();

private:
    uint64_t s_[4];
};

namespace random {

// From now on generators derive from `seed`; the count of generators made starts again.
void SetSeed(uint64_t seed);
// Back to system seeding.
void ClearSeed();
// The seed in force, if any.
std::optional<uint64_t> Seed();
// A fresh generator: system-seeded, or the next one derived from the seed.
Random NewGenerator();

// Applies the setting "seed" (a decimal or 0x-prefixed unsigned 64-bit number) when it is
// set. A malformed value changes nothing and returns an error, which is also logged on the
// engine channel.
[[nodiscard]] std::optional<std::string> SeedFromSettings();

} // namespace random

} // namespace engine
