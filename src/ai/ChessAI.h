#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ai/SearchBoard.h"
#include "platform/engine/Component.h"
#include "rules/BoardState.h"
#include "rules/PieceRef.h"

class Chessman;

// The computer opponent: on black's turn it copies the real position, installs the copy in the
// board the rules judge, searches four plies with alpha-beta over make/unmake, puts the real
// board back and plays its choice through the board manager like a human move. It also keeps the
// running average of its response time for the end-of-game report.
class ChessAI : public engine::Component {
public:
    static ChessAI* Instance;

    void Start() override;

    // Searches black's move and plays it on the board manager; returns once it has been played.
    // When black has no legal move at all it plays and logs nothing.
    void NPCMove();

    // Fisher-Yates from the end of the list with a fresh generator, unless shuffling is off.
    void Shuffle(std::vector<Chessman*>& list);

    // The search part of NPCMove (steps 2 to 10) on any installed position, black to move: copy,
    // shuffle, install, search, restore. Returns whether a move was chosen; the choice is then in
    // ChosenX/ChosenY (the real piece's square) and moveX/moveY. Logs nothing.
    bool Search(BoardState& board);

    // Folds one response time into the running average (whole milliseconds, truncated).
    void RecordResponseTime(int64_t elapsedMilliseconds);

    // The line NPCMove logs for the chosen move: "Knight to (5, 2) 10\n".
    static std::string MoveLogLine(const char* className, int32_t x, int32_t y, int32_t value);

    // Off: the piece list keeps the order it was copied in (x, then y), so searches repeat.
    bool shuffle = true;

    int64_t averageResponseTime = 0;

    // --- What the last search found, for the command line, tests and benchmarks ---
    int32_t WinningValue() const { return winningValue; }
    int32_t MoveX() const { return moveX; }
    int32_t MoveY() const { return moveY; }
    // The square the chosen piece stands on, or (-1, -1) when nothing was chosen.
    int32_t ChosenX() const { return chosenX_; }
    int32_t ChosenY() const { return chosenY_; }
    // AlphaBeta calls in the last search.
    int64_t Nodes() const { return nodes_; }
    const SearchBoard& Board() const { return search_; }

private:
    int32_t AlphaBeta(int32_t depth, bool isMax, int32_t alpha, int32_t beta);

    SearchBoard search_;
    int32_t maxDepth = 0;
    Chessman* NPCSelectedChessman = nullptr;
    int32_t moveX = -1;
    int32_t moveY = -1;
    int32_t winningValue = 0;
    int64_t totalTime = 0;
    int64_t totalRun = 0;

    // The first move the root tried, played when every move scores the smallest int.
    Chessman* firstChessman_ = nullptr;
    int32_t firstX_ = -1;
    int32_t firstY_ = -1;
    int32_t chosenX_ = -1;
    int32_t chosenY_ = -1;
    int64_t nodes_ = 0;
};
