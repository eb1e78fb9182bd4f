#pragma once
// A search spread over frames spends wall time in the frames between its slices too: the move
// comes at the first frame after the search has ended, so a search that only watches its own
// clock answers up to a whole frame gap late (and on a slow device or a busy page the gaps are
// long). FrameBudget tells the frame that has to end the search: the one after which the next
// frame would come too late, judged by the longest of the recent gaps between frames.
#include <array>
#include <cstdint>

namespace ai {

class FrameBudget {
public:
    // The gap assumed before two frames have been seen: a phone's 60 frames a second, with room.
    static constexpr int64_t FIRST_GAP_MICROSECONDS = 20000;

    // budgetMicroseconds: the wall time from the turn's start to the move; 0 or less is none.
    explicit FrameBudget(int64_t budgetMicroseconds = 0);

    // A frame at nowMicroseconds since the turn began, about to search one slice of
    // sliceMicroseconds: whether it must be the search's last (the move is played in it).
    bool LastSlice(int64_t nowMicroseconds, int64_t sliceMicroseconds);
    // The gap the next frame is expected after.
    int64_t ExpectedGap() const;

private:
    int64_t budget_;
    int64_t lastFrame_ = -1;
    // The latest gaps between frames, as a ring.
    std::array<int64_t, 8> gaps_ {};
    int seen_ = 0;
};

} // namespace ai
