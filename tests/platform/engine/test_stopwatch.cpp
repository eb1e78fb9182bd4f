/*
 * Drives the stopwatch with a hand-moved clock, so that exact microsecond counts can be expected
 * without waiting. Time adds up only between Start and Stop, and milliseconds are cut down from
 * the microsecond total.
 */
#include "platform/engine/Stopwatch.h"

#include <gtest/gtest.h>

namespace {

// A clock the test moves by hand.
struct FakeClock {
    using rep = int64_t;
    using period = std::micro;
    using duration = std::chrono::duration<rep, period>;
    using time_point = std::chrono::time_point<FakeClock>;
    static constexpr bool is_steady = true;
    // Shared by all watches and not set back between tests, so only differences between two
    // readings mean anything.
    static inline duration current {};
    static time_point now() { return time_point(current); }
    static void Advance(int64_t microseconds) { current += duration(microseconds); }
};

using Watch = engine::BasicStopwatch<FakeClock>;

TEST(Stopwatch, CountsOnlyRunningPeriodsInWholeMilliseconds) {
    Watch watch;
    FakeClock::Advance(5000);
    EXPECT_EQ(watch.ElapsedMilliseconds(), 0);

    watch.Start();
    FakeClock::Advance(1999);
    EXPECT_EQ(watch.ElapsedMilliseconds(), 1); // truncated
    EXPECT_EQ(watch.ElapsedMicroseconds(), 1999);
    watch.Start(); // already running: no restart
    FakeClock::Advance(1);
    EXPECT_EQ(watch.ElapsedMilliseconds(), 2);

    watch.Stop();
    FakeClock::Advance(10000);
    EXPECT_EQ(watch.ElapsedMilliseconds(), 2);
    EXPECT_FALSE(watch.IsRunning());

    watch.Start(); // resumes
    FakeClock::Advance(3500);
    watch.Stop();
    // 1999 + 1 + 3500 = 5500 microseconds, truncated to 5; the 10000 that passed while stopped are
    // left out.
    EXPECT_EQ(watch.ElapsedMilliseconds(), 5);
    EXPECT_EQ(watch.ElapsedMicroseconds(), 5500);

    // Clears the total and runs on at once, whereas Reset below leaves the watch stopped.
    watch.Restart();
    FakeClock::Advance(700);
    EXPECT_EQ(watch.ElapsedMilliseconds(), 0);
    FakeClock::Advance(300);
    EXPECT_EQ(watch.ElapsedMilliseconds(), 1);

    watch.Reset();
    EXPECT_FALSE(watch.IsRunning());
    EXPECT_EQ(watch.ElapsedMilliseconds(), 0);
}

} // namespace
