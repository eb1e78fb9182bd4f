#include "rules/Rook.h"

#include "rules/Rays.h"

MoveGrid Rook::PossibleMoves() {
    MoveGrid moves;
    for (rules::RayStep step : rules::ROOK_RAYS) {
        rules::WalkRay(
            currentX, currentY, step, [&](int x, int y) { return RookMove(x, y, moves); });
    }
    return moves;
}

bool Rook::RookMove(int32_t x, int32_t y, MoveGrid& moves) {
    return rules::TrySlide(*this, x, y, moves);
}
