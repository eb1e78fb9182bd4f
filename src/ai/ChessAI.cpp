#include "ai/ChessAI.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdio>
#include <limits>
#include <type_traits>
#include <utility>

#include "ai/Evaluation.h"
#include "ai/SearchWindow.h"
#include "platform/engine/Random.h"
#include "rules/Legality.h"

namespace ai {

using rules::BoardState;
using rules::Chessman;
using rules::MoveGrid;

ChessAI* ChessAI::Instance = nullptr;

namespace {

// Room for every piece a board can hold. The search board never grows its list beyond this, so
// each node's snapshot is a plain array on the stack.
constexpr size_t SNAPSHOT_CAPACITY = 64;

} // namespace

void ChessAI::Start() {
    Instance = this;
}

ChessAI::~ChessAI() {
    if (Instance == this) Instance = nullptr;
}

void ChessAI::Shuffle(std::vector<Chessman*>& list) {
    if (!shuffle) return;
    engine::Random random = engine::random::NewGenerator();
    size_t n = list.size();
    while (n > 1) {
        const size_t k = static_cast<size_t>(random.Range(0, static_cast<int>(n) - 1));
        --n;
        std::swap(list[k], list[n]);
    }
}

std::optional<ChessAI::ChosenMove> ChessAI::Search(BoardState& board) {
    assert(BoardState::Current() == &board && "Search needs board installed as Current");
    search_.CopyFrom(board);
    Shuffle(search_.ActiveChessmans);
    {
        // The rules judge the copy until this scope ends, then the board's own objects again.
        const SearchBoard::Installation installed(search_, board);

        // The previous search's clones are gone, so its choice must not survive into this one.
        NPCSelectedChessman = nullptr;
        firstTried_ = { nullptr, -1, -1 };
        nodes_ = 0;
        const bool decidedAtRoot = search_.isGameOver();

        // The root is searched at depth maxDepth - 1 and depth 0 only scores, so 5 means four
        // plies.
        maxDepth = 5;
        winningValue = AlphaBeta(maxDepth - 1, true, SMALLEST, LARGEST);

        // No move was better than the smallest int: play the first one the root tried. A decided
        // root tries none, so find the one it would have tried first.
        if (!NPCSelectedChessman) {
            if (decidedAtRoot) firstTried_ = FirstMove();
            NPCSelectedChessman = firstTried_.piece;
            moveX = firstTried_.x;
            moveY = firstTried_.y;
        }
    }

    lastChoice_.reset();
    if (NPCSelectedChessman) {
        lastChoice_ = ChosenMove { NPCSelectedChessman->currentX, NPCSelectedChessman->currentY,
            moveX, moveY, NPCSelectedChessman->kind };
    }
    return lastChoice_;
}

ChessAI::TriedMove ChessAI::FirstMove() const {
    for (Chessman* piece : search_.ActiveChessmans) {
        if (piece->isWhite) continue;
        const MoveGrid moves = piece->PossibleMoves();
        if (!moves.Any()) continue;
        const auto [x, y] = *moves.begin();
        return { piece, x, y };
    }
    return { nullptr, -1, -1 };
}

int32_t ChessAI::AlphaBeta(int32_t depth, bool isMax, int32_t alpha, int32_t beta) {
    ++nodes_;
    const int32_t score = search_.StaticEvaluationFunction();
    if (depth == 0 || IsDecided(score)) return score;

    const std::vector<Chessman*>& active = search_.ActiveChessmans;
    const size_t count = active.size();
    assert(count <= SNAPSHOT_CAPACITY && "more pieces than a board holds");
    std::array<Chessman*, SNAPSHOT_CAPACITY> snapshot;
    std::copy(active.begin(), active.end(), snapshot.begin());

    const std::span<Chessman* const> pieces(snapshot.data(), count);
    if (depth != maxDepth - 1 && rules::SearchFast())
        return OrderedAlphaBeta(depth, isMax, alpha, beta, score, pieces);
    return PlainAlphaBeta(depth, isMax, alpha, beta, pieces);
}

int32_t ChessAI::PlainAlphaBeta(
    int32_t depth, bool isMax, int32_t alpha, int32_t beta, std::span<Chessman* const> snapshot) {
    // One loop, compiled once for each side so the side's tests fold away. Black maximises, so
    // the root (black's move) is a maximising node.
    auto node = [&](auto maximising) {
        constexpr bool max = decltype(maximising)::value;
        const bool isRoot = max && depth == maxDepth - 1;
        int32_t best = max ? SMALLEST : LARGEST;
        for (Chessman* piece : snapshot) {
            if (piece->isWhite == max) continue;
            const MoveGrid moves = piece->PossibleMoves();
            for (const auto [x, y] : moves) {
                if (isRoot && !firstTried_.piece) firstTried_ = { piece, x, y };
                search_.Move(piece, x, y, depth);
                const int32_t v = AlphaBeta(depth - 1, !max, alpha, beta);
                search_.Undo(depth);
                // The first move of the best value is the one played.
                if (isRoot && v > best) {
                    NPCSelectedChessman = piece;
                    moveX = x;
                    moveY = y;
                }
                if (Cutoff(max, v, best, alpha, beta)) return best;
            }
        }
        return best;
    };
    return isMax ? node(std::true_type {}) : node(std::false_type {});
}

void ChessAI::RecordResponseTime(int64_t elapsedMilliseconds) {
    totalTime += elapsedMilliseconds;
    ++totalRun;
    averageResponseTime = totalTime / totalRun;
}

std::string ChessAI::MoveLogLine(const char* className, int32_t x, int32_t y, int32_t value) {
    LogLineBuffer buffer;
    return std::string(FormatMoveLogLine(buffer, className, x, y, value));
}

std::string_view ChessAI::FormatMoveLogLine(
    LogLineBuffer& buffer, const char* className, int32_t x, int32_t y, int32_t value) {
    const int length = std::snprintf(buffer.data(), buffer.size(), "%s to (%d, %d) %d\n", className,
        static_cast<int>(x), static_cast<int>(y), static_cast<int>(value));
    assert(length > 0 && static_cast<size_t>(length) < buffer.size() && "log line cut short");
    return { buffer.data(), static_cast<size_t>(length) };
}

} // namespace ai
