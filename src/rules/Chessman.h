#pragma once
#include <cstdint>
#include <memory>

#include "platform/engine/Component.h"
#include "rules/MoveGrid.h"

namespace rules {

// The exact class of a piece; every rule that asks "is it a Rook" reads this, never `value`.
enum class PieceKind : uint8_t { King, Queen, Rook, Bishup, Knight, Pawn };

// A chess piece: its square, colour, material value and whether it has moved, plus the rules
// questions every kind answers. Live pieces are components of their scene objects; the computer's
// search works on free-standing Clone()s. All rules read the position through
// BoardState::Current(), so whichever board is installed there is the one judged.
class Chessman : public engine::Component {
public:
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

    // Whether an enemy attacks this piece's own square (asked of kings).
    bool InDanger();
    // Whether an enemy knight stands on (x, y); false off the board.
    bool KnightThreat(int32_t x, int32_t y);
    // Whether moving this piece to (x, y), a square on the board, would leave its king attacked.
    bool KingInDanger(int32_t x, int32_t y);

    // "King", "Queen", "Rook", "Bishup", "Knight" or "Pawn".
    const char* ClassName() const;

protected:
    Chessman(PieceKind pieceKind, int32_t pieceValue)
        : value(pieceValue)
        , kind(pieceKind) { }
};

const char* ClassName(PieceKind kind);
// The material value a piece of this kind carries (King 900 … Pawn 10).
int32_t PieceValue(PieceKind kind);
std::unique_ptr<Chessman> MakeChessman(PieceKind kind);

} // namespace rules
