#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace rules {
struct BoardState;
} // namespace rules

namespace ai {

class SearchBoard;

// Move-path enumeration for checking the rules against known counts: every legal move of the
// side to move (each piece's PossibleMoves) is played with Move and taken back with Undo, down
// to the given depth. Pawns always promote to a queen, so positions with promotions within the
// depth have their own counts. At the last ply the moves are counted, not played.
struct PerftDivision {
    std::string move; // UCI notation, "e7e8q" for a promotion
    uint64_t nodes = 0;
};

struct PerftResult {
    std::vector<PerftDivision> divisions; // one per root move, in generation order
    uint64_t total = 0;
};

// The largest depth the make/unmake history has room for.
int MaxPerftDepth();

// Leaf count below the position installed from search (depth 0 counts the position itself).
uint64_t Perft(SearchBoard& search, bool whiteToMove, int depth);

// Copies board into a search board, installs it, counts per root move and restores board.
// board must be the installed BoardState::Current().
PerftResult PerftDivide(rules::BoardState& board, bool whiteToMove, int depth);

} // namespace ai
