#pragma once
#include "rules/Chessman.h"

namespace rules {

// Jumps to the eight squares a knight's move away, in a fixed order; a target is kept when it is
// on the board, holds no own piece and the move leaves the own king safe.
class Knight final : public Chessman {
public:
    ENGINE_COMPONENT(Knight, Chessman)
    Knight()
        : Chessman(PieceKind::Knight) { }
    MoveGrid PossibleMoves() override;

private:
    // Tries one target, which may lie off the board.
    void KnightMove(int32_t x, int32_t y, MoveGrid& moves);
};

} // namespace rules
