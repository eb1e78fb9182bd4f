#include "rules/Queen.h"

#include "rules/Rays.h"

MoveGrid Queen::PossibleMoves() {
    MoveGrid moves;
    auto tryMove = [&](int x, int y) { return QueenMove(x, y, moves); };
    for (rules::RayStep step : rules::ROOK_RAYS) rules::WalkRay(currentX, currentY, step, tryMove);
    for (rules::RayStep step : rules::BISHUP_RAYS)
        rules::WalkRay(currentX, currentY, step, tryMove);
    return moves;
}

bool Queen::QueenMove(int32_t x, int32_t y, MoveGrid& moves) {
    return rules::TrySlide(*this, x, y, moves);
}
