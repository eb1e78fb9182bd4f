#pragma once
#include "rules/Chessman.h"

namespace rules {

class PieceRef;

// One step in any direction, plus castling for a king that has not moved: each step is tested
// with the king on the target square, and castling needs the king out of check, the rook in play
// and unmoved, the squares between empty and the passed and landing squares safe.
class King final : public Chessman {
public:
    ENGINE_COMPONENT(King, Chessman)
    King()
        : Chessman(PieceKind::King) { }
    MoveGrid PossibleMoves() override;

private:
    // Tries one step, which may lie off the board.
    void KingMove(int32_t x, int32_t y, MoveGrid& moves);
    // Rook1 is the rook toward column 0, Rook2 the one toward column 7 (either may read none).
    void CheckCastlingMoves(const PieceRef& Rook1, const PieceRef& Rook2, MoveGrid& moves);
    // Marks (newX, y) when conditions hold and the king would be safe there.
    void SetCastlingMove(int32_t x, int32_t y, int32_t newX, MoveGrid& moves, bool conditions);
};

} // namespace rules
