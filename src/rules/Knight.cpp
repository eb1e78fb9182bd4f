/*
 * Fills the knight's move grid: the fast path's result is returned whole when there is one,
 * otherwise each jump is tested singly.
 */
#include "rules/Knight.h"

#include "rules/Board.h"
#include "rules/Legality.h"

namespace rules {

MoveGrid Knight::PossibleMoves() {
    MoveGrid moves;
    if (FastPossibleMoves(*this, moves)) return moves;
    const int32_t x = currentX;
    const int32_t y = currentY;
    KnightMove(x - 1, y - 2, moves);
    KnightMove(x + 1, y - 2, moves);
    KnightMove(x + 2, y - 1, moves);
    KnightMove(x + 2, y + 1, moves);
    KnightMove(x - 2, y - 1, moves);
    KnightMove(x - 2, y + 1, moves);
    KnightMove(x - 1, y + 2, moves);
    KnightMove(x + 1, y + 2, moves);
    return moves;
}

void Knight::KnightMove(int32_t x, int32_t y, MoveGrid& moves) {
    // Bounds come first, before the square is looked up: from (0, 0) only (1, 2) and (2, 1) get
    // further.
    if (!BoardGrid::OnBoard(x, y)) return;
    const Chessman* piece = PieceAt(x, y);
    if (piece && piece->isWhite == isWhite) return;
    if (KingInDanger(x, y)) return;
    moves.Set(x, y);
}

} // namespace rules
