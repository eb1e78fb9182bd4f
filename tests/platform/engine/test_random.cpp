/*
 * Pins down the random generator and the process-wide source that hands out generators. Fixed
 * seeds are checked against exact sequences, so a change to the algorithm or to the way draws are
 * mapped to a range shows up at once. The source is global state: SetSeed, ClearSeed and the
 * "seed" setting affect generators created later, which is why the fixture clears both after each
 * test.
 */
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Settings.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

namespace {

using engine::Random;
namespace random = engine::random;

// Takes the generator by reference, so it advances and a second call would continue the sequence.
std::vector<int> Draws(Random& r, int lo, int hi, int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(r.Range(lo, hi));
    return out;
}

// Every test leaves the process-wide source system-seeded.
class RandomTest : public ::testing::Test {
protected:
    void TearDown() override {
        random::ClearSeed();
        engine::Settings::Global().Reset();
    }
};

// Reference values of xoshiro256** whose state comes from splitmix64, computed outside this
// code base: they pin the sequence on every platform and compiler.
TEST_F(RandomTest, SeedGivesTheReferenceSequence) {
    // Seed 0 works because splitmix64 spreads it into a nonzero state; xoshiro256** started from
    // all zeros would give only zeros.
    Random zero(0);
    EXPECT_EQ(zero.Next(), 0x99ec5f36cb75f2b4ULL);
    EXPECT_EQ(zero.Next(), 0xbf6e1f784956452aULL);
    EXPECT_EQ(zero.Next(), 0x1a5f849d4933e6e0ULL);
    EXPECT_EQ(zero.Next(), 0x6aa594f1262d2d2cULL);

    Random dice(20240601);
    EXPECT_EQ(Draws(dice, 1, 6, 12), (std::vector<int> { 6, 4, 5, 1, 2, 5, 6, 6, 6, 5, 3, 3 }));
    Random wide(7);
    // The full int range holds 2^32 values, a count that doesn't fit in an int.
    EXPECT_EQ(
        Draws(wide, INT_MIN, INT_MAX, 3), (std::vector<int> { -822512038, -817353518, 355236246 }));
}

TEST_F(RandomTest, RangeStaysInBoundsAndReachesBothEnds) {
    struct Case {
        int lo;
        int hi;
    };
    const Case cases[] = { { 0, 0 }, { 0, 1 }, { -3, 3 }, { 0, 63 }, { INT_MAX - 1, INT_MAX },
        { INT_MIN, INT_MIN + 2 }, { INT_MIN, INT_MAX } };
    Random r(12345);
    for (const auto& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 4000; ++i) {
            const int v = r.Range(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
            seen.insert(v);
        }
        // Widened before subtracting, because INT_MAX - INT_MIN overflows an int; the last case
        // gives 4294967296.
        const long long span = static_cast<long long>(c.hi) - c.lo + 1;
        // Reaching every value can only be expected of small ranges: 4000 draws over 64 values are
        // about 62 for each.
        if (span <= 64) {
            EXPECT_EQ(static_cast<long long>(seen.size()), span) << c.lo << ".." << c.hi;
        }
    }
}

// With bound 3 * 2^62, plain "Next() % bound" would give values below 2^62 half the time
// instead of a third.
TEST_F(RandomTest, BoundedDrawsAreUnbiased) {
    // 2^64 is four times 2^62, so a plain remainder would fold the top quarter onto the lowest
    // third, giving about 3000 low draws out of 6000 instead of 2000. The tolerance of 0.04 is 240
    // draws, well short of that gap.
    const uint64_t bound = 3ULL << 62;
    Random r(99);
    int low = 0;
    const int draws = 6000;
    for (int i = 0; i < draws; ++i) low += r.Below(bound) < (1ULL << 62);
    EXPECT_NEAR(static_cast<double>(low) / draws, 1.0 / 3.0, 0.04);
}

TEST_F(RandomTest, NextDoubleIsInTheUnitInterval) {
    Random r(5);
    for (int i = 0; i < 1000; ++i) {
        const double d = r.NextDouble();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
    }
}

TEST_F(RandomTest, SeededSourceRepeatsItsGeneratorsInOrder) {
    random::SetSeed(42);
    EXPECT_EQ(random::Seed(), 42u);
    Random first = random::NewGenerator();
    // Both generators exist before either is drawn from, so their order of creation decides which
    // sequence each one gets.
    Random second; // the default constructor takes the next generator of the source
    const auto a = Draws(first, 0, 99, 5);
    const auto b = Draws(second, 0, 99, 5);
    EXPECT_EQ(a, (std::vector<int> { 31, 63, 70, 34, 22 }));
    EXPECT_EQ(b, (std::vector<int> { 69, 97, 96, 26, 24 }));

    // Setting the same seed again restarts the source, so its next generator repeats the first
    // one, not the third.
    random::SetSeed(42);
    Random again = random::NewGenerator();
    EXPECT_EQ(Draws(again, 0, 99, 5), a);
}

TEST_F(RandomTest, UnseededGeneratorsDiffer) {
    // Seeded first so that ClearSeed has something to undo.
    random::SetSeed(1);
    random::ClearSeed();
    EXPECT_EQ(random::Seed(), std::nullopt);
    Random a = random::NewGenerator();
    Random b = random::NewGenerator();
    Random c;
    const uint64_t x = a.Next();
    EXPECT_NE(x, b.Next());
    EXPECT_NE(x, c.Next());
}

TEST_F(RandomTest, SeedSettingIsAppliedOrRejected) {
    struct Case {
        const char* text;
        std::optional<uint64_t> seed; // none: rejected
    };
    // Decimal and 0x notation are both read. The largest accepted value is 2^64 - 1; one more is
    // refused, and so is "-1", which the C library's strtoull would wrap round to that maximum.
    const Case cases[] = {
        { "123", 123 },
        { "0x10", 16 },
        { "18446744073709551615", UINT64_MAX },
        { "18446744073709551616", std::nullopt },
        { "-1", std::nullopt },
        { "12abc", std::nullopt },
        { "0x", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& c : cases) {
        // Seed 7 is in no case, so finding it afterwards shows that a refused text left the seed
        // alone.
        random::SetSeed(7);
        engine::Settings::Global().Set("seed", c.text);
        engine::log::Capture capture;
        const auto error = random::SeedFromSettings();
        EXPECT_EQ(error.has_value(), !c.seed) << c.text;
        EXPECT_EQ(random::Seed(), c.seed.value_or(7)) << c.text;
        EXPECT_EQ(capture.records().size(), c.seed ? 0u : 1u) << c.text;
    }
    engine::Settings::Global().Reset();
    random::SetSeed(7);
    // No setting at all is not an error, unlike the empty text above, and the current seed stays.
    EXPECT_EQ(random::SeedFromSettings(), std::nullopt);
    EXPECT_EQ(random::Seed(), 7u);
}

} // namespace
