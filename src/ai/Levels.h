#pragma once
// The computer's six levels and the one call that answers a position at any of them, for either
// colour: the game, the UCI engine, hints and the strength matches all go through ChooseLevelMove.
//   1 Beginner, 2 Casual: a one-move look that now and then prefers a good second move to the
//     best one, by a chance that falls with how much worse the move is, and at times overlooks
//     what the other side can take back;
//   3 Standard: ChessAI's four-ply material search, exactly as the game has always played it
//     (it plays black; for white it answers the colour-mirrored position);
//   4 Club, 5 Strong, 6 Master: the FastSearch, within each level's depth and time.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "ai/FastSearch.h"

namespace ai {

constexpr int LEVEL_MIN = 1;
constexpr int LEVEL_MAX = 6;
constexpr int DEFAULT_LEVEL = 3;
constexpr int STANDARD_LEVEL = 3;

// "Beginner" … "Master"; "Standard" for a level out of range.
const char* LevelName(int level);
// The level a name or number ("Club", "club", "4") stands for, or nothing.
std::optional<int> ParseLevel(std::string_view text);

// What each level may spend: the deepest iteration and the wall time of a move (0: no limit),
// and for the two lowest levels how they pick among the moves they scored.
struct LevelProfile {
    int depth;
    int64_t timeMs;
    int temperature; // centipawns: a move this much worse than the best is e times less likely
    int margin; // moves worse than the best by more than this are never picked
    // Percent of moves chosen without looking at the replies (an oversight: a piece left
    // hanging, a capture that loses), as players of these levels overlook them.
    int oversight;
};
// The profile of levels 1, 2, 4, 5 and 6 (level 3 has no profile: it is ChessAI's search).
LevelProfile ProfileOf(int level);

// Whether a level searches with FastSearch (and so may run off the main thread).
constexpr bool UsesFastSearch(int level) {
    return level > STANDARD_LEVEL;
}

struct LevelOptions {
    int64_t movetimeMs = 0; // instead of the level's time when above 0
    bool wholeTime = false; // spend all of movetimeMs (see SearchLimits::wholeTime)
    int depth = 0; // instead of the level's depth when above 0
    const std::atomic<bool>* stop = nullptr;
    uint64_t seed = 0; // the two lowest levels' choices, and Standard's shuffle; 0: a fresh seed
    bool shuffle = true; // Standard's shuffle of its piece list (off: the same move every time)
    // When the turn began, which the time is counted from (see SearchLimits::start).
    std::chrono::steady_clock::time_point startedAt {};
};

struct LevelChoice {
    std::string uci; // "e7e5"; promotions "e2e1q"
    int32_t score = 0; // from the mover's side: centipawns (Standard: its material units)
    int depth = 0;
    int64_t nodes = 0;
};

// The move level chooses for the side to move in fen, or nothing when that side has no legal
// move (or the FEN is malformed). searcher keeps its table between moves; the call needs one
// only for levels other than Standard. Standard installs a position of the rules for its search,
// so it runs on the main thread only; the others touch nothing shared.
std::optional<LevelChoice> ChooseLevelMove(
    std::string_view fen, int level, fast::Searcher& searcher, const LevelOptions& options = {});
// The same on a board that carries the game's earlier positions, so that the search sees
// repetitions.
std::optional<LevelChoice> ChooseLevelMove(const fast::FastBoard& board, int level,
    fast::Searcher& searcher, const LevelOptions& options = {});

// The two lowest levels' choice in two steps, for a caller that scores the moves itself (the
// browser's thinker, a few in each frame): Depth() is the depth to score every legal move at
// (Searcher::ScoreMove; 0 for a move that overlooks the replies), Choose picks among them.
class ImperfectChooser {
public:
    ImperfectChooser(int level, const LevelOptions& options);
    int Depth() const { return depth_; }
    // Sorts scored best first and draws one; nothing when n is 0.
    std::optional<LevelChoice> Choose(fast::Searcher::ScoredMove* scored, int n);

private:
    LevelProfile profile_;
    std::mt19937_64 random_;
    int depth_ = 1;
};

// The position with colours swapped and the board turned (white's pieces become black's on the
// mirrored ranks), and a move of it back in the original's terms.
std::string MirrorFen(std::string_view fen);
std::string MirrorUci(std::string_view uci);

} // namespace ai
