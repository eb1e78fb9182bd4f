/*
 * Expands one 64-bit seed into the four words of generator state and draws bits, bounded integers
 * and doubles from it. Default construction goes through NewGenerator, which takes the next value
 * of the process-wide stream while a seed is set and fresh system entropy otherwise. Setting a
 * seed rewinds that stream, so a repeatable run must create its generators in the same order
 * afterwards. A mutex guards the shared source, but a generator has no lock of its own.
 */
#include "platform/engine/Random.h"

#include "platform/engine/Log.h"
#include "platform/engine/Printable.h"
#include "platform/engine/Settings.h"

#include <cassert>
#include <charconv>
#include <chrono>
#include <mutex>
#include <random>

namespace engine {
namespace {

constexpr uint64_t GOLDEN_GAMMA = 0x9E3779B97F4A7C15ULL;

uint64_t SplitMix64(uint64_t& state) {
    uint64_t z = (state += GOLDEN_GAMMA);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

constexpr uint64_t RotateLeft(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

// A seed nobody can repeat: the random device where there is one, mixed with both clocks
// and a per-process counter (two calls within one clock tick still differ).
uint64_t SystemSeed() {
    static std::mutex mutex;
    static uint64_t counter = 0;
    uint64_t entropy = 0;
    try {
        std::random_device device;
        entropy = (static_cast<uint64_t>(device()) << 32) ^ device();
    } catch (const std::exception&) {
        // No random device on this platform: the clocks and the counter still differ per call.
    }
    const auto steady
        = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const auto wall
        = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    std::lock_guard lock(mutex);
    uint64_t state = entropy ^ RotateLeft(steady, 21) ^ wall ^ (++counter * GOLDEN_GAMMA);
    return SplitMix64(state);
}

// The process-wide source: with a seed, a splitmix64 stream from which each new generator
// takes its seed.
struct Source {
    std::mutex mutex;
    std::optional<uint64_t> seed;
    uint64_t stream = 0;
};

Source& GetSource() {
    static Source source;
    return source;
}

} // namespace

Random::Random()
    : Random(random::NewGenerator()) {
}

Random::Random(uint64_t seed) {
    // The by-value seed serves as the running state, so each word comes from a different step of
    // the stream. The mix is one-to-one, so at most one of the four words is zero; an all-zero
    // state would make Next return zero forever.
    for (auto& word : s_) word = SplitMix64(seed);
}

uint64_t Random::Next() {
    const uint64_t result = RotateLeft(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = RotateLeft(s_[3], 45);
    return result;
}

uint64_t Random::Below(uint64_t bound) {
    assert(bound > 0 && "Random::Below needs a positive bound");
    if (bound == 0) return 0;
    // Values under 2^64 mod bound would make the low results more likely: draw again.
    const uint64_t threshold = (0 - bound) % bound;
    // For bound 6, 2^64 mod 6 is 4, so draws 0 to 3 are rejected and the rest split evenly over
    // the six remainders.
    for (;;) {
        const uint64_t r = Next();
        if (r >= threshold) return r % bound;
    }
}

int Random::Range(int lo, int hi) {
    assert(lo <= hi && "Random::Range needs lo <= hi");
    if (hi <= lo) return lo;
    // Widened to 64 bits first, since hi - lo can overflow int. Range(-2, 3) gives span 6, so
    // Below yields 0 to 5 and the result runs from -2 to 3.
    const auto span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(Below(span)));
}

double Random::NextDouble() {
    // The top 53 bits fit a double exactly, so the largest result is 1 - 2^-53 and nothing rounds
    // up to 1.
    return static_cast<double>(Next() >> 11) * 0x1.0p-53;
}

namespace random {

void SetSeed(uint64_t seed) {
    Source& source = GetSource();
    std::lock_guard lock(source.mutex);
    source.seed = seed;
    source.stream = seed;
}

void ClearSeed() {
    Source& source = GetSource();
    std::lock_guard lock(source.mutex);
    source.seed.reset();
}

std::optional<uint64_t> Seed() {
    Source& source = GetSource();
    std::lock_guard lock(source.mutex);
    return source.seed;
}

Random NewGenerator() {
    Source& source = GetSource();
    {
        std::lock_guard lock(source.mutex);
        if (source.seed) return Random(SplitMix64(source.stream));
    }
    return Random(SystemSeed());
}

std::optional<std::string> SeedFromSettings() {
    const auto text = Settings::Global().Get("seed");
    if (!text) return std::nullopt;
    std::string_view digits = *text;
    int base = 10;
    // from_chars accepts no base prefix, so it is cut off here: "0x1F" is parsed as 1F in base 16,
    // giving 31.
    if (digits.starts_with("0x") || digits.starts_with("0X")) {
        digits.remove_prefix(2);
        base = 16;
    }
    uint64_t seed = 0;
    const auto [end, ec]
        = std::from_chars(digits.data(), digits.data() + digits.size(), seed, base);
    // Refuses a bare "0x", trailing characters and overflow, leaving the seed in force as it was.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
        std::string error = "random: the setting seed=\"" + Printable(*text)
            + "\" is not an unsigned 64-bit number";
        log::Error(log::Channel::Engine, error);
        return error;
    }
    SetSeed(seed);
    return std::nullopt;
}

} // namespace random

} // namespace engine
