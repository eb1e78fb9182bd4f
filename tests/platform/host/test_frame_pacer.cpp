#include "platform/host/FramePacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using host::FramePacer;

// A window that keeps drawing, run for `seconds` on a clock of the test's: each frame waits
// for the pacer's start, works `workSeconds`, then swaps. A display that paces the swaps
// (`honoursVsync` with vsync asked for) holds each swap to its next refresh; otherwise a swap
// takes `freeSwap`. Returns the frames drawn and the shortest time between two frames' starts.
struct Drawing {
    int frames = 0;
    double shortest = 1e9;
};

Drawing Simulate(FramePacer& pacer, bool honoursVsync, double refreshHz, double workSeconds,
    double freeSwap, double seconds) {
    Drawing run;
    double now = 0.0, lastStart = -1.0;
    for (;;) {
        now = std::max(now, pacer.nextStart());
        if (now >= seconds - 1e-9) break;
        const double start = now;
        if (lastStart >= 0.0) run.shortest = std::min(run.shortest, start - lastStart);
        lastStart = start;
        now += workSeconds;
        const double swapStart = now;
        if (honoursVsync) {
            const double period = 1.0 / refreshHz;
            now = (std::floor(now / period + 1e-9) + 1.0) * period;
        } else {
            now += freeSwap;
        }
        pacer.Drawn(start, now - swapStart);
        ++run.frames;
    }
    return run;
}

TEST(FramePacer, AtMostTheDisplaysRateAndAtMostSixtyWhereTheSwapsAreNotPaced) {
    struct Case {
        const char* name;
        bool vsync; // asked for
        bool honoured; // by the display
        double refreshHz; // 0: unknown
        double work; // seconds a frame works before its swap
        double freeSwap; // seconds an unpaced swap takes
        int minFrames, maxFrames; // started in two seconds
        bool paced;
    };
    const Case cases[] = {
        { "vsync at 60 Hz", true, true, 60.0, 0.004, 0.0, 118, 120, true },
        // The first few frames, before the pacing is seen, at 60 a second.
        { "vsync at 144 Hz", true, true, 144.0, 0.002, 0.0, 278, 288, true },
        { "vsync at 144 Hz, frames longer than a period", true, true, 144.0, 0.009, 0.0, 142, 144,
            true },
        { "no vsync asked for, fast frames", false, false, 144.0, 0.001, 0.0001, 118, 120, false },
        { "a driver that ignores the swap interval", true, false, 144.0, 0.001, 0.0001, 118, 120,
            false },
        { "a software swap that takes a while", true, false, 0.0, 0.001, 0.004, 118, 120, false },
        { "slow frames are not held back further", false, false, 60.0, 0.03, 0.0001, 66, 67,
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FramePacer pacer(c.vsync, c.refreshHz);
        const Drawing run = Simulate(pacer, c.honoured, c.refreshHz, c.work, c.freeSwap, 2.0);
        EXPECT_GE(run.frames, c.minFrames);
        EXPECT_LE(run.frames, c.maxFrames);
        EXPECT_EQ(pacer.paced(), c.paced);
        if (!c.paced) {
            EXPECT_GE(run.shortest, 1.0 / 60.0 - 1e-9);
        }
    }
}

TEST(FramePacer, OneOddSwapDoesNotChangeTheVerdict) {
    FramePacer pacer(true, 60.0);
    EXPECT_EQ(pacer.nextStart(), 0.0); // nothing drawn yet: no wait
    double t = 0.0;
    for (int i = 0; i < 5; ++i, t += 1.0 / 60.0) pacer.Drawn(t, 0.012);
    ASSERT_TRUE(pacer.paced());
    pacer.Drawn(t, 0.0001); // one swap came just before the refresh
    EXPECT_TRUE(pacer.paced());
    EXPECT_NEAR(pacer.nextStart(), t + FramePacer::PACED_SHARE / 60.0, 1e-12);
    for (int i = 0; i < 2; ++i) pacer.Drawn(t += 0.001, 0.0001);
    EXPECT_FALSE(pacer.paced()); // three of the last five did not wait: the display does not pace
    EXPECT_NEAR(pacer.nextStart(), t + 1.0 / 60.0, 1e-12);
}

} // namespace
