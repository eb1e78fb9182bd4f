#pragma once
#include "rules/Board.h"
#include "rules/Chessman.h"

// The ray walk shared by the sliding pieces: from the square next to (x, y) outward in steps of
// (dx, dy), up to and including the board's edge, until tryMove (the kind's RookMove, BishupMove
// or QueenMove) says the ray ends.
namespace rules {

struct RayStep {
    int dx;
    int dy;
};

// Rows and columns: toward row 0, column 7, column 0, row 7.
inline constexpr RayStep ROOK_RAYS[4] = { { 0, -1 }, { 1, 0 }, { -1, 0 }, { 0, 1 } };
// Diagonals: column up row down, both up, both down, column down row up.
inline constexpr RayStep BISHUP_RAYS[4] = { { 1, -1 }, { 1, 1 }, { -1, -1 }, { -1, 1 } };

template <class TryMove> inline void WalkRay(int x, int y, RayStep step, TryMove&& tryMove) {
    for (int sx = x + step.dx, sy = y + step.dy; BoardGrid::OnBoard(sx, sy);
         sx += step.dx, sy += step.dy) {
        if (!tryMove(sx, sy)) return;
    }
}

// The body of RookMove, BishupMove and QueenMove: mark (x, y) when it is empty or holds an
// enemy and the move keeps the own king safe; the ray goes on only past an empty square.
inline bool TrySlide(Chessman& mover, int x, int y, MoveGrid& moves) {
    const Chessman* piece = PieceAt(x, y);
    if (!piece) {
        if (!mover.KingInDanger(x, y)) moves.Set(x, y);
        return true;
    }
    if (piece->isWhite == mover.isWhite) return false;
    if (!mover.KingInDanger(x, y)) moves.Set(x, y);
    return false;
}

} // namespace rules
