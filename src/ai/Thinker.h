#pragma once
// Runs a level's search without holding up the frame. One source per platform, chosen by the
// build: ThinkerThread.cpp (desktop and command line) searches on a worker thread;
// ThinkerSliced.cpp (the browser build, which has no threads without special server headers)
// searches a few milliseconds in each Poll, in the frame, the stronger levels through the
// search's slices.
//
// In the browser a level's time is wall time from the turn's start to the move, frames between
// the slices included (see FrameBudget).
//
// Known limits: in the browser a slice ends after the node or move under way (the stronger
// levels read the clock every 32 nodes), so a slow device may run a little past it; Standard is
// not run here at all (it searches inside the frame, as the turn loop always has).
#include <cstdint>
#include <memory>
#include <optional>

#include "ai/FastBoard.h"
#include "ai/Levels.h"

namespace ai {

class Thinker {
public:
    // The longest a Poll searches in the browser build, in microseconds.
    static constexpr int64_t SLICE_MICROSECONDS = 3000;

    Thinker();
    // Stops a search still running and waits for it.
    ~Thinker();
    Thinker(const Thinker&) = delete;
    Thinker& operator=(const Thinker&) = delete;

    // Runs a small search once, in the browser build, so that the page has compiled the search's
    // code before the first slice (a first call of each part of it costs the page its
    // compilation, which a slice cannot cut short); nothing on the desktop.
    void WarmUp();
    // Starts searching board at level (not Standard), dropping any search still running.
    void Start(const fast::FastBoard& board, int level, const LevelOptions& options = {});
    // Once the search is over: its move (none when the side to move had none). Until then
    // nothing; in the browser build, each call searches one slice.
    std::optional<std::optional<LevelChoice>> Poll();
    // Drops the search; its answer never arrives.
    void Cancel();
    bool Busy() const;
    // The search has ended and its answer waits for the next Poll (always false in the browser
    // build, where Poll itself searches).
    bool Ready() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace ai
