/*
 * Collects a queen's moves: FastPossibleMoves answers when it can, otherwise four straight and
 * four diagonal rays are walked, with TrySlide marking squares and ending each ray.
 */
#include "rules/Queen.h"

#include "rules/Legality.h"
#include "rules/Rays.h"

namespace rules {

MoveGrid Queen::PossibleMoves() {
    MoveGrid moves;
    if (FastPossibleMoves(*this, moves)) return moves;
    auto tryMove = [&](int x, int y) { return QueenMove(x, y, moves); };
    for (RayStep step : ROOK_RAYS) WalkRay(currentX, currentY, step, tryMove);
    for (RayStep step : BISHUP_RAYS) WalkRay(currentX, currentY, step, tryMove);
    return moves;
}

bool Queen::QueenMove(int32_t x, int32_t y, MoveGrid& moves) {
    return TrySlide(*this, x, y, moves);
}

} // namespace rules
