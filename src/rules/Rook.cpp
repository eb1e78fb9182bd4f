/*
 * Collects a rook's moves, from FastPossibleMoves when it answers, otherwise by walking the four
 * straight rays with TrySlide judging each square.
 */
#include "rules/Rook.h"

#include "rules/Legality.h"
#include "rules/Rays.h"

namespace rules {

MoveGrid Rook::PossibleMoves() {
    MoveGrid moves;
    if (FastPossibleMoves(*this, moves)) return moves;
    for (RayStep step : ROOK_RAYS) {
        WalkRay(currentX, currentY, step, [&](int x, int y) { return RookMove(x, y, moves); });
    }
    return moves;
}

bool Rook::RookMove(int32_t x, int32_t y, MoveGrid& moves) {
    return TrySlide(*this, x, y, moves);
}

} // namespace rules
