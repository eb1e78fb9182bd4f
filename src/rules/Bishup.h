#pragma once
#include "rules/Chessman.h"

namespace rules {

// Moves along diagonals (the class keeps the game's own spelling). Its rays are walked over the
// installed grid and each square reached is kept only when the move leaves the own king safe.
class Bishup final : public Chessman {
public:
    ENGINE_COMPONENT(Bishup, Chessman)
    Bishup()
        : Chessman(PieceKind::Bishup) { }
    MoveGrid PossibleMoves() override;

private:
    // Tries one square of a ray; the result tells whether the ray goes on past it.
    bool BishupMove(int32_t x, int32_t y, MoveGrid& moves);
};

} // namespace rules
