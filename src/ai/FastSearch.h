#pragma once
// The stronger levels' search on a FastBoard: iterative deepening with aspiration windows,
// principal-variation search, a transposition table, null-move pruning, late-move reductions,
// check extensions, quiescence on captures, and moves ordered by the table's move, captures by
// most valuable victim and least valuable attacker, killer moves and a history table. All memory
// (the table, the per-ply records) is allocated when the searcher is made, none per node.
//
// The search can run in one call (Think, for a worker thread or the command line) or in slices
// (Begin, then Step with a short time each frame, for a page that has no threads): a slice that
// runs out of time drops the unfinished iteration and the next slice starts it again, finding
// what the previous slices learnt in the table.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "ai/FastBoard.h"

namespace ai::fast {

constexpr int32_t MATE = 30000;
constexpr int32_t INFINITE_SCORE = 32000;
constexpr int MAX_PLY = 96;
// Scores beyond this are mates (MATE minus the plies to the mate).
constexpr int32_t MATE_BOUND = MATE - MAX_PLY;

struct SearchLimits {
    int maxDepth = MAX_PLY - 32;
    // Wall time for the whole search in milliseconds; 0 or less is none. The search starts no
    // new iteration after 55% of it and stops in the middle of one at all of it.
    int64_t timeMs = 0;
    // Iterations go on until the time is up (a move time to be spent, as UCI's movetime), rather
    // than stopping once the next one would likely not finish.
    bool wholeTime = false;
    int64_t nodes = 0; // 0 is none
    // Set by another thread to end the search; it then answers with what it has.
    const std::atomic<bool>* stop = nullptr;
    // Where timeMs is counted from (the moment the side to move got its turn, which may be a
    // frame or two before the search begins); unset: when the search begins.
    std::chrono::steady_clock::time_point start {};
};

struct SearchResult {
    Move best = NO_MOVE;
    int32_t score = 0; // centipawns (or a mate score) from the side to move's view
    int depth = 0; // the deepest finished iteration
    int64_t nodes = 0;
    int64_t microseconds = 0;
};

// One finished iteration, for UCI "info" lines.
struct IterationInfo {
    int depth;
    int32_t score;
    int64_t nodes;
    int64_t microseconds;
    const Move* pv;
    int pvLength;
};

class Searcher {
public:
    // tableEntries is rounded down to a power of two.
    explicit Searcher(size_t tableEntries = size_t { 1 } << 20);

    // Forgets the table, killers and history (a new game).
    void Clear();

    // Searches board (copied; the caller's is left alone) within limits.
    SearchResult Think(const FastBoard& board, const SearchLimits& limits);

    // The sliced form: Begin copies the board and starts the clock; each Step searches for at
    // most sliceMicroseconds more and returns true once the search is over. A last slice ends
    // the search when it runs out, with what the search has found (the caller will not be back
    // before the time is up).
    void Begin(const FastBoard& board, const SearchLimits& limits);
    bool Step(int64_t sliceMicroseconds, bool lastSlice = false);
    const SearchResult& Result() const { return result_; }

    // Scores a legal move of board by a full-window search of the given depth (plus
    // quiescence), for the levels that choose among good moves; depth 0 scores it by the
    // evaluation of the position it leads to, replies unseen. The nodes add up in
    // Result().nodes until the next Begin.
    struct ScoredMove {
        Move move;
        int32_t score;
    };
    int32_t ScoreMove(const FastBoard& board, Move move, int depth);

    // Called after each finished iteration.
    std::function<void(const IterationInfo&)> onIteration;

private:
    struct Entry {
        uint64_t key = 0;
        Move move = NO_MOVE;
        int16_t score = 0;
        int8_t depth = -1;
        uint8_t bound : 2 = 0;
        uint8_t age : 6 = 0; // the search (Begin) that stored it, modulo 64
    };
    enum : uint8_t { BOUND_NONE = 0, BOUND_UPPER = 1, BOUND_LOWER = 2, BOUND_EXACT = 3 };

    int32_t Search(int depth, int32_t alpha, int32_t beta, int ply, bool allowNull);
    int32_t Quiescence(int32_t alpha, int32_t beta, int ply);
    int32_t RootSearch(int depth, int32_t alpha, int32_t beta);
    void OrderMoves(MoveList& list, int from, Move ttMove, int ply) const;
    int32_t MoveScore(Move m, Move ttMove, int ply) const;
    bool TimeUp();
    void Store(int depth, int32_t score, uint8_t bound, Move move, int ply);
    int64_t ElapsedMicros() const;

    std::vector<Entry> table_;
    uint64_t mask_ = 0;
    FastBoard board_;
    std::array<Undo, MAX_PLY + 8> undo_ {};
    std::array<std::array<Move, 2>, MAX_PLY + 8> killers_ {};
    std::array<std::array<int32_t, 128>, 16> history_ {};
    std::array<std::array<Move, MAX_PLY + 8>, MAX_PLY + 8> pv_ {};
    std::array<int, MAX_PLY + 8> pvLength_ {};
    MoveList rootMoves_;

    SearchLimits limits_;
    SearchResult result_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point sliceEnd_;
    bool sliced_ = false;
    int nextDepth_ = 1;
    int32_t lastScore_ = 0;
    bool finished_ = true;
    bool aborted_ = false;
    bool sliceOver_ = false;
    bool lastSlice_ = false;
    int64_t nodes_ = 0;
    uint8_t age_ = 0;
    int64_t sliceStartNodes_ = 0;
    static constexpr int64_t MIN_SLICE_NODES = 256;
    // The best root move of the iteration under way, once one beats the window's lower bound.
    Move partialBest_ = NO_MOVE;
    int32_t partialScore_ = 0;
};

} // namespace ai::fast
