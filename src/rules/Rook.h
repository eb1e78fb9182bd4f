#pragma once
#include "rules/Chessman.h"

namespace rules {

// Moves along rows and columns. Its rays are walked over the installed grid and each square
// reached is kept only when the move leaves the own king safe.
class Rook final : public Chessman {
public:
    ENGINE_COMPONENT(Rook, Chessman)
    Rook()
        : Chessman(PieceKind::Rook) { }
    MoveGrid PossibleMoves() override;

private:
    // Tries one square of a ray; the result tells whether the ray goes on past it.
    bool RookMove(int32_t x, int32_t y, MoveGrid& moves);
};

} // namespace rules
