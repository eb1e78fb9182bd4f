#include "platform/host/FramePacer.h"

#include <algorithm>

namespace host {

FramePacer::FramePacer(bool vsync, double refreshHz)
    : vsync_(vsync)
    , refreshHz_(refreshHz) {
}

void FramePacer::Drawn(double start, double swapSeconds) {
    swaps_[swapCount_ % SWAPS] = swapSeconds;
    ++swapCount_;
    lastStart_ = start;
    drawnAny_ = true;
}

bool FramePacer::paced() const {
    if (!vsync_ || refreshHz_ <= 0.0 || swapCount_ < SWAPS) return false;
    // The median: one swap held up by something else, or one that happened to come just
    // before the display's refresh, does not change the verdict.
    std::array<double, SWAPS> sorted = swaps_;
    std::sort(sorted.begin(), sorted.end());
    return sorted[SWAPS / 2] > WAITING_SWAP;
}

double FramePacer::interval() const {
    if (!paced()) return 1.0 / UNPACED_RATE;
    // Paced by the display: its swaps hold frames to its rate; the timer only keeps a frame
    // from starting again before the display's next refresh could show it.
    return PACED_SHARE / refreshHz_;
}

} // namespace host
