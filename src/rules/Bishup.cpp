#include "rules/Bishup.h"

#include "rules/Rays.h"

MoveGrid Bishup::PossibleMoves() {
    MoveGrid moves;
    for (rules::RayStep step : rules::BISHUP_RAYS) {
        rules::WalkRay(
            currentX, currentY, step, [&](int x, int y) { return BishupMove(x, y, moves); });
    }
    return moves;
}

bool Bishup::BishupMove(int32_t x, int32_t y, MoveGrid& moves) {
    return rules::TrySlide(*this, x, y, moves);
}
