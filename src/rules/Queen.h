#pragma once
#include "rules/Chessman.h"

namespace rules {

// Moves along rows, columns and diagonals. Its rays are walked over the installed grid and each
// square reached is kept only when the move leaves the own king safe.
class Queen final : public Chessman {
public:
    ENGINE_COMPONENT(Queen, Chessman)
    Queen()
        : Chessman(PieceKind::Queen) { }
    MoveGrid PossibleMoves() override;

private:
    // Tries one square of a ray; the result tells whether the ray goes on past it.
    bool QueenMove(int32_t x, int32_t y, MoveGrid& moves);
};

} // namespace rules
