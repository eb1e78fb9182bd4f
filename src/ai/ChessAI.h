#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ai/MoveOrder.h"
#include "ai/SearchBoard.h"
#include "platform/engine/Component.h"
#include "rules/BoardState.h"
#include "rules/Chessman.h"

namespace ai {

// The computer opponent: on black's turn it copies the real position, installs the copy in the
// board the rules judge, searches four plies with alpha-beta over make/unmake, puts the real
// board back and plays its choice through the board manager like a human move. It also keeps the
// running average of its response time for the end-of-game report.
class ChessAI : public engine::Component {
public:
    ENGINE_COMPONENT(ChessAI, engine::Component)
    static ChessAI* Instance;

    ~ChessAI() override;

    // Publishes this opponent in Instance.
    void Start() override;

    // Searches black's move on the board manager and plays it there through MoveChessman; returns
    // once it has been played. When black has no legal move it plays and logs nothing. The board
    // manager calls it in every frame of black's turn, so after such a game it searches again in
    // each frame; normally the first call hands the turn back.
    void NPCMove();

    // Fisher-Yates from the end of the list with a fresh generator; nothing when shuffle is off.
    void Shuffle(std::vector<rules::Chessman*>& list);

    // A move chosen by Search, in real-board terms: the piece on (fromX, fromY) goes to (x, y).
    struct ChosenMove {
        int32_t fromX = -1;
        int32_t fromY = -1;
        int32_t x = -1;
        int32_t y = -1;
        rules::PieceKind kind = rules::PieceKind::Pawn;
    };

    // NPCMove without the playing: copies board (black to move, installed as the position the
    // rules judge), shuffles the copy, installs it, searches, restores board. Returns the move to
    // play, or nothing when black has no legal move. Logs nothing of its own.
    std::optional<ChosenMove> Search(rules::BoardState& board);

    // Folds one response time into the running average (whole milliseconds, truncated).
    void RecordResponseTime(int64_t elapsedMilliseconds);

    // The line NPCMove logs for its choice, e.g. "Knight to (5, 2) 10\n".
    static std::string MoveLogLine(const char* className, int32_t x, int32_t y, int32_t value);
    // Room for the longest such line ("Bishup to (7, 7) -2147483648\n" and a terminator).
    using LogLineBuffer = std::array<char, 48>;
    // The same line written into buffer, for logging without allocating.
    static std::string_view FormatMoveLogLine(
        LogLineBuffer& buffer, const char* className, int32_t x, int32_t y, int32_t value);

    // When off, the piece list keeps the order it was copied in (x, then y), so searches repeat.
    bool shuffle = true;

    int64_t averageResponseTime = 0;

    // --- What the last search left, for the command line, tests and benchmarks ---
    int32_t WinningValue() const { return winningValue; }
    // The move the last search chose, or none when black could not move.
    const std::optional<ChosenMove>& LastChoice() const { return lastChoice_; }
    // AlphaBeta calls in the last search.
    int64_t Nodes() const { return nodes_; }
    const SearchBoard& SearchCopy() const { return search_; }

private:
    struct TriedMove {
        rules::Chessman* piece;
        int32_t x;
        int32_t y;
    };

    int32_t AlphaBeta(int32_t depth, bool isMax, int32_t alpha, int32_t beta);
    // The node's moves in the order of its snapshot of the piece list and each grid's squares.
    int32_t PlainAlphaBeta(int32_t depth, bool isMax, int32_t alpha, int32_t beta,
        std::span<rules::Chessman* const> snapshot);
    // Below the root with search_fast on (ChessAIOrdered.cpp): the same moves with the captures
    // first, and at depth 1 each move valued by the material it changes without playing it.
    // score is the node's own evaluation.
    int32_t OrderedAlphaBeta(int32_t depth, bool isMax, int32_t alpha, int32_t beta, int32_t score,
        std::span<rules::Chessman* const> snapshot);
    // A node of depth 1 in the plain order, each move valued by LeafValue.
    int32_t LastPly(bool isMax, int32_t alpha, int32_t beta, int32_t score,
        std::span<rules::Chessman* const> snapshot);
    // The evaluation after move, a move of the node whose evaluation is score, without playing
    // it; false for a move it cannot value so (it is then played).
    bool LeafValue(const SearchMove& move, int32_t score, int32_t& value) const;
    // The first move the root tries: the first black piece of the list with a legal move, its
    // lowest column, then its lowest row; none when black cannot move.
    TriedMove FirstMove() const;

    // The search copy: ActiveChessmans, Chessmans, EnPassant and History.
    SearchBoard search_;
    // The root searches at maxDepth - 1 and depth 0 only scores: maxDepth 5 is four plies.
    int32_t maxDepth = 0;
    rules::Chessman* NPCSelectedChessman = nullptr;
    int32_t moveX = -1;
    int32_t moveY = -1;
    int32_t winningValue = 0;
    int64_t totalTime = 0;
    int64_t totalRun = 0;
    // Played when the root records no move (every move scores the smallest int).
    TriedMove firstTried_ { nullptr, -1, -1 };
    std::optional<ChosenMove> lastChoice_;
    int64_t nodes_ = 0;
};

} // namespace ai
