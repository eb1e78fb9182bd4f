#pragma once
#include <cstdint>
#include <memory>

#include "platform/engine/Component.h"
#include "rules/MoveGrid.h"
#include "rules/PieceTable.h"

namespace rules {

// A chess piece: its square, colour, material value and whether it has moved, plus the rules
// questions every kind answers. Live pieces are components of their scene objects; the computer's
// search works on free-standing Clone()s. All rules read the position through
// BoardState::Current(), so whichever board is installed there is the one judged.
class Chessman : public engine::Component {
public:
    ENGINE_COMPONENT(Chessman, engine::Component)
    int32_t currentX = 0;
    int32_t currentY = 0;
    bool isWhite = false;
    int32_t value = 0;
    bool isMoved = false;
    // Set by each kind's constructor; the six kinds are final, so this is the exact class.
    const PieceKind kind;
    // Taken off the board: captured, promoted or cleared; in the search, captured until the
    // capture is taken back. References to a removed piece read as none (PieceRef).
    bool isRemoved = false;

    void SetPosition(int32_t x, int32_t y) {
        currentX = x;
        currentY = y;
    }

    // The squares this piece may legally move to in the installed position. The base class has
    // no moves; each kind overrides it.
    virtual MoveGrid PossibleMoves() { return {}; }

    // A new piece of the same class with the five fields copied; it stands on no grid and has
    // no scene object.
    std::unique_ptr<Chessman> Clone() const;
    // Gives copy, a piece of the same kind, this piece's square, colour, value and isMoved, as
    // Clone does, and makes it count as on the board.
    void CopyInto(Chessman& copy) const;

    // Whether an enemy attacks this piece's own square (asked of kings).
    bool InDanger();
    // Whether an enemy knight stands on (x, y); false off the board.
    bool KnightThreat(int32_t x, int32_t y);
    // Whether moving this piece to (x, y), a square on the board, would leave its king attacked.
    bool KingInDanger(int32_t x, int32_t y);

    // "King", "Queen", "Rook", "Bishup", "Knight" or "Pawn".
    const char* ClassName() const { return rules::ClassName(kind); }

protected:
    explicit Chessman(PieceKind pieceKind)
        : value(PieceValue(pieceKind))
        , kind(pieceKind) { }
};

// A new piece of the kind's class with its fields at their defaults; on no grid, no scene object.
std::unique_ptr<Chessman> MakeChessman(PieceKind kind);

} // namespace rules
