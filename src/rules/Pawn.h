#pragma once
#include "rules/Chessman.h"

namespace rules {

// Steps straight ahead onto an empty square, two from its starting row, and captures diagonally
// ahead, onto an enemy or onto the en passant square. White pawns move toward row 0, black ones
// toward row 7.
class Pawn final : public Chessman {
public:
    ENGINE_COMPONENT(Pawn, Chessman)
    Pawn()
        : Chessman(PieceKind::Pawn) { }
    MoveGrid PossibleMoves() override;
};

} // namespace rules
