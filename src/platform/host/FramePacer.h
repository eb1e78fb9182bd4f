#pragma once
// When a window that keeps drawing (the menu's turntable, a piece in motion) may start its next
// frame: no sooner than the display refreshes, and at most 60 frames a second where the display
// does not pace the swaps (no vsync, or a driver that ignores the swap interval). It only
// decides; the host reads the clock and waits, so the pacing is tested on a clock of the test's.
#include <array>
#include <cstddef>

namespace host {

class FramePacer {
public:
    // The frame rate where the swaps are not paced, and where the display's rate is unknown.
    static constexpr double UNPACED_RATE = 60.0;
    // A swap that returns sooner than this (seconds) did not wait for the display.
    static constexpr double WAITING_SWAP = 0.002;
    // Of the display's period, the part a paced frame waits for before it starts: a little
    // less than the whole, so that the timer never makes a frame miss the display's refresh.
    static constexpr double PACED_SHARE = 0.9;

    // `vsync`: the swaps were asked to wait for the display. `refreshHz`: the display's rate,
    // 0 or less when unknown.
    FramePacer(bool vsync, double refreshHz);

    // A frame was drawn: it started at `start` (seconds) and its swap took `swapSeconds`.
    void Drawn(double start, double swapSeconds);

    // Whether the display is seen to pace the swaps: vsync asked for, a known rate, and most of
    // the last few swaps waited.
    bool paced() const;
    // The least time from one drawn frame's start to the next one's.
    double interval() const;
    // The earliest start of the next frame, after the last drawn one; before any, 0.
    double nextStart() const { return drawnAny_ ? lastStart_ + interval() : 0.0; }

private:
    static constexpr size_t SWAPS = 5;
    bool vsync_;
    double refreshHz_;
    std::array<double, SWAPS> swaps_ {}; // the last swaps' durations, oldest overwritten
    size_t swapCount_ = 0;
    double lastStart_ = 0.0;
    bool drawnAny_ = false;
};

} // namespace host
