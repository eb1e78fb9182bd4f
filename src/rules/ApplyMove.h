#pragma once
#include <cstdint>

#include "rules/BoardGrid.h"
#include "rules/MoveEffect.h"

namespace rules {

// Castling's rook, or a rook taken back: the piece on from, if any, goes to to with the given
// isMoved. The piece is moved without a test of its kind (the king's grid offers the two-column
// step only when it is the unmoved rook). Returns the piece moved, or none.
inline Chessman* MoveRookOnGrid(
    BoardGrid& grid, MoveEffect::Square from, MoveEffect::Square to, bool isMoved) {
    Chessman* rook = grid.AtOrNone(from.x, from.y);
    if (!rook) return nullptr;
    grid.Set(from.x, from.y, nullptr);
    grid.Set(to.x, to.y, rook);
    rook->SetPosition(to.x, to.y);
    rook->isMoved = isMoved;
    return rook;
}

// What a board adds to the move executor's steps. Each hook runs at its step, after the grid
// has been changed for it:
//   Captured(piece, square)  a piece left the board, its square already empty: the one on the
//                            target, or the pawn an en passant capture takes (none only when
//                            a hand-made position names a pair with no pawn behind it)
//   Promoted(pawn, x, y)     the pawn reached the far row, its square already empty: take it
//                            off the board (it may be freed; the executor does not touch it
//                            again) and return a queen of its colour, which the executor then
//                            puts on (x, y)
//   Placed(piece)            a piece (the rook, then the arriving piece) reached its new square,
//                            currentX/currentY and isMoved set
// Every board defines Promoted; MoveHooks does nothing at the other two, and a board derives
// from it and hides what it needs.
struct MoveHooks {
    void Captured(Chessman* /*piece*/, MoveEffect::Square /*square*/) { }
    void Placed(Chessman& /*piece*/) { }
};

// The one way a move is applied to a grid and its en passant pair: mover, on its square, goes to
// (x, y), a target of its move grid (legality is not tested). In this order: an ordinary
// capture; the en passant capture; the en passant pair cleared; promotion to a queen; the pair a
// double step leaves; castling's rook; the arriving piece (the queen after a promotion) carried
// from the mover's square to the target, with isMoved set. Returns the move's effect, worked
// out from the position before it. The live board, the search's make/unmake and the
// free-standing position all play their moves through it, adding their own work through hooks.
// Inlined into each caller, so the search's make costs no call more than before.
template <class Hooks>
[[gnu::always_inline]] inline MoveEffect ApplyMove(BoardGrid& grid, EnPassantPair& enPassant,
    Chessman& mover, int32_t x, int32_t y, Hooks& hooks) {
    if (Chessman* target = grid.At(x, y)) {
        grid.Set(x, y, nullptr);
        hooks.Captured(target, { x, y });
    }
    // The capture changes neither the mover nor the pair, so the effect is the one of the
    // position before the move; worked out after it, it is not held across the hook's call.
    const MoveEffect effect = MoveEffect::Of(mover, x, y, enPassant);
    if (effect.kind == MoveEffect::Kind::EnPassantCapture) {
        const MoveEffect::Square at = effect.victim;
        Chessman* taken = grid.AtOrNone(at.x, at.y);
        if (taken) grid.Set(at.x, at.y, nullptr);
        hooks.Captured(taken, at);
    }
    // The pair is cleared, or set to the square a double step passes over. A double step is no
    // promotion, so the promotion hook, the only step between the two, sees the pair cleared
    // either way, and one write, element by element, does both.
    const EnPassantPair newEnPassant = effect.NewEnPassant();
    enPassant[0] = newEnPassant[0];
    enPassant[1] = newEnPassant[1];

    Chessman* arriving = &mover;
    if (effect.kind == MoveEffect::Kind::Promotion) {
        // The pawn leaves its square first: the hook may free it.
        grid.Set(mover.currentX, mover.currentY, nullptr);
        arriving = hooks.Promoted(mover, x, y);
        grid.Set(x, y, arriving);
        arriving->SetPosition(x, y);
    }
    if (effect.kind == MoveEffect::Kind::Castling) {
        if (Chessman* rook = MoveRookOnGrid(grid, effect.rookFrom, effect.rookTo, true))
            hooks.Placed(*rook);
    }

    // The arriving piece's square: the mover's own, or the target for a promotion's queen.
    grid.Set(arriving->currentX, arriving->currentY, nullptr);
    grid.Set(x, y, arriving);
    arriving->SetPosition(x, y);
    arriving->isMoved = true;
    hooks.Placed(*arriving);
    return effect;
}

} // namespace rules
