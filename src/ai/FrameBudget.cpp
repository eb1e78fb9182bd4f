#include "ai/FrameBudget.h"

#include <algorithm>

namespace ai {

FrameBudget::FrameBudget(int64_t budgetMicroseconds)
    : budget_(budgetMicroseconds) {
}

int64_t FrameBudget::ExpectedGap() const {
    if (seen_ == 0) return FIRST_GAP_MICROSECONDS;
    const int n = std::min(seen_, static_cast<int>(gaps_.size()));
    return *std::max_element(gaps_.begin(), gaps_.begin() + n);
}

bool FrameBudget::LastSlice(int64_t nowMicroseconds, int64_t sliceMicroseconds) {
    if (lastFrame_ >= 0) {
        gaps_[static_cast<size_t>(seen_) % gaps_.size()] = nowMicroseconds - lastFrame_;
        ++seen_;
    }
    lastFrame_ = nowMicroseconds;
    if (budget_ <= 0) return false;
    // The next frame would begin after this slice and one gap more (the gap between the starts
    // of two frames includes this frame's slice, which the first guess leaves out).
    const int64_t next = nowMicroseconds + std::max(ExpectedGap(), sliceMicroseconds);
    return next >= budget_;
}

} // namespace ai
