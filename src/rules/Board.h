#pragma once
#include <cassert>

#include "rules/BoardState.h"

// Access to the installed position for the rules code. Every square is read through Current()
// anew, so a search that swaps its copy into the board state is judged without the rules knowing.
namespace rules {

inline BoardState& InstalledBoard() {
    BoardState* board = BoardState::Current();
    assert(board && "No board installed: start the board scene or create a Position first");
    return *board;
}

inline Chessman* PieceAt(int x, int y) {
    return InstalledBoard().Chessmans->At(x, y);
}

} // namespace rules
