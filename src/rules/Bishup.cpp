/*
 * Returns the grid from FastPossibleMoves when that succeeds, and otherwise walks the rays of
 * BISHUP_RAYS, with TrySlide judging each square and deciding whether the ray goes on.
 */
#include "rules/Bishup.h"

#include "rules/Legality.h"
#include "rules/Rays.h"

namespace rules {

MoveGrid Bishup::PossibleMoves() {
    MoveGrid moves;
    if (FastPossibleMoves(*this, moves)) return moves;
    for (RayStep step : BISHUP_RAYS) {
        WalkRay(currentX, currentY, step, [&](int x, int y) { return BishupMove(x, y, moves); });
    }
    return moves;
}

bool Bishup::BishupMove(int32_t x, int32_t y, MoveGrid& moves) {
    return TrySlide(*this, x, y, moves);
}

} // namespace rules
