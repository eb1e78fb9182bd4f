// The browser's thinker: no threads, so the search runs in the frame a slice at a time (see
// FastSearch's Begin and Step), each Poll spending at most SLICE_MICROSECONDS. The level's time
// is wall time from the turn's start to the move: the frame after which the next one would come
// too late ends the search (FrameBudget).
#include "ai/Thinker.h"

#include "ai/FrameBudget.h"

#include <array>
#include <chrono>

namespace ai {

struct Thinker::State {
    fast::Searcher searcher { size_t { 1 } << 18 };
    fast::FastBoard board;
    int level = DEFAULT_LEVEL;
    LevelOptions options;
    bool busy = false;
    bool begun = false;
    std::chrono::steady_clock::time_point started;
    FrameBudget budget;
    // The two lowest levels: the moves still to score, a few each Poll.
    std::optional<ImperfectChooser> chooser;
    fast::MoveList moves;
    std::array<fast::Searcher::ScoredMove, 256> scored {};
    int next = 0;
};

Thinker::Thinker()
    : state_(std::make_unique<State>()) {
}

Thinker::~Thinker() = default;

void Thinker::WarmUp() {
    State& s = *state_;
    if (s.busy) return;
    // A busy middle game (castling both ways, en passant, promotions near, checks) for a few
    // thousand nodes: every part of the search and evaluation runs.
    fast::FastBoard board;
    if (!board.SetFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"))
        return;
    fast::SearchLimits limits;
    limits.maxDepth = 6;
    limits.nodes = 20000;
    (void)s.searcher.Think(board, limits);
}

void Thinker::Start(const fast::FastBoard& board, int level, const LevelOptions& options) {
    State& s = *state_;
    s.board = board;
    s.level = level;
    s.options = options;
    s.busy = true;
    s.begun = false;
}

std::optional<std::optional<LevelChoice>> Thinker::Poll() {
    State& s = *state_;
    if (!s.busy) return std::nullopt;
    if (!UsesFastSearch(s.level)) {
        if (!s.begun) {
            s.chooser.emplace(s.level, s.options);
            s.board.GenerateLegal(s.moves);
            s.next = 0;
            s.begun = true;
        }
        const auto sliceEnd
            = std::chrono::steady_clock::now() + std::chrono::microseconds(SLICE_MICROSECONDS);
        while (s.next < s.moves.count && std::chrono::steady_clock::now() < sliceEnd) {
            const fast::Move m = s.moves.moves[static_cast<size_t>(s.next)];
            s.scored[static_cast<size_t>(s.next)]
                = { m, s.searcher.ScoreMove(s.board, m, s.chooser->Depth()) };
            ++s.next;
        }
        if (s.next < s.moves.count) return std::nullopt;
        s.busy = false;
        return std::optional<std::optional<LevelChoice>>(
            s.chooser->Choose(s.scored.data(), s.moves.count));
    }
    if (!s.begun) {
        const LevelProfile profile = ProfileOf(s.level);
        fast::SearchLimits limits;
        limits.maxDepth = s.options.depth > 0 ? s.options.depth : profile.depth;
        limits.timeMs = s.options.movetimeMs > 0 ? s.options.movetimeMs : profile.timeMs;
        s.started = s.options.startedAt == std::chrono::steady_clock::time_point {}
            ? std::chrono::steady_clock::now()
            : s.options.startedAt;
        limits.start = s.started;
        s.budget = FrameBudget(limits.timeMs * 1000);
        s.searcher.Begin(s.board, limits);
        s.begun = true;
    }
    const int64_t sinceStart = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - s.started)
                                   .count();
    const bool last = s.budget.LastSlice(sinceStart, SLICE_MICROSECONDS);
    if (!s.searcher.Step(SLICE_MICROSECONDS, last)) return std::nullopt;
    s.busy = false;
    const fast::SearchResult& result = s.searcher.Result();
    if (result.best == fast::NO_MOVE)
        return std::optional<std::optional<LevelChoice>>(std::nullopt);
    LevelChoice choice;
    choice.uci = fast::FastBoard::UciText(result.best);
    choice.score = result.score;
    choice.depth = result.depth;
    choice.nodes = result.nodes;
    return std::optional<std::optional<LevelChoice>>(choice);
}

void Thinker::Cancel() {
    state_->busy = false;
}

bool Thinker::Busy() const {
    return state_->busy;
}

} // namespace ai

namespace ai {

bool Thinker::Ready() const {
    return false;
}

} // namespace ai
