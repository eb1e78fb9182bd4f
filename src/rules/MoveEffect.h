#pragma once
#include <array>
#include <cstdint>
#include <cstdlib>

#include "rules/Chessman.h"

namespace rules {

// The en passant pair as a board holds it: column and row, (-1, -1) when there is none.
using EnPassantPair = std::array<int32_t, 2>;

// What a move does besides carrying its piece to the target, worked out once from the position
// before the move: the pawn an en passant capture takes, a promotion, the en passant pair a double
// step leaves, or the rook's half of castling (a move does at most one of these). ApplyMove
// (rules/ApplyMove.h) applies it for the live board, the search and Position::Play; the search's
// Undo takes it back; the attack test lifts the en passant victim off the board for its trial
// move.
struct MoveEffect {
    enum class Kind : uint8_t {
        Plain, // nothing beyond the move and an ordinary capture
        DoubleStep, // a pawn's two-square advance: the en passant pair becomes passedOver
        EnPassantCapture, // a pawn onto the en passant square takes the pawn on victim
        Promotion, // a pawn reaching row 0 or 7 becomes a queen
        Castling, // the king's two-column step moves the piece on rookFrom to rookTo
    };
    struct Square {
        int32_t x;
        int32_t y;
    };

    Kind kind = Kind::Plain;
    // The squares are set only for the kind that names them: the search works out one effect
    // per move it makes.
    Square passedOver;
    // One row behind the target as seen from the mover; off the board only in positions no game
    // reaches.
    Square victim;
    // rookFrom lies off the board only in hand-made positions; then no rook moves.
    Square rookFrom;
    Square rookTo;
    bool towardColumn0 = false; // castling toward column 0 (the search record's isKingSide)

    static bool IsEnPassantCapture(
        const Chessman& mover, int32_t x, int32_t y, const EnPassantPair& enPassant) {
        return mover.kind == PieceKind::Pawn && enPassant[0] == x && enPassant[1] == y;
    }
    // The square of the pawn taken by an en passant capture onto (x, y).
    static Square EnPassantVictim(bool moverIsWhite, int32_t x, int32_t y) {
        return { x, moverIsWhite ? y + 1 : y - 1 };
    }
    // The rook's squares when a castling king arrives on (kingX, y).
    static void CastlingRook(
        int32_t kingX, int32_t y, bool towardColumn0, Square& from, Square& to) {
        from = { towardColumn0 ? kingX - 1 : kingX + 2, y };
        to = { towardColumn0 ? kingX + 1 : kingX - 1, y };
    }

    // The effect of mover, on its square, going to (x, y) with the given en passant pair.
    static MoveEffect Of(
        const Chessman& mover, int32_t x, int32_t y, const EnPassantPair& enPassant) {
        MoveEffect effect;
        if (mover.kind == PieceKind::Pawn) {
            if (enPassant[0] == x && enPassant[1] == y) {
                effect.kind = Kind::EnPassantCapture;
                effect.victim = EnPassantVictim(mover.isWhite, x, y);
            } else if (y == 0 || y == 7) {
                effect.kind = Kind::Promotion;
            } else if ((y == 3 && mover.currentY == 1) || (y == 4 && mover.currentY == 6)) {
                effect.kind = Kind::DoubleStep;
                effect.passedOver = { x, y == 3 ? 2 : 5 };
            }
        } else if (mover.kind == PieceKind::King && std::abs(x - mover.currentX) == 2) {
            effect.kind = Kind::Castling;
            effect.towardColumn0 = x < mover.currentX;
            CastlingRook(x, y, effect.towardColumn0, effect.rookFrom, effect.rookTo);
        }
        return effect;
    }

    // The en passant pair after the move.
    EnPassantPair NewEnPassant() const {
        return kind == Kind::DoubleStep ? EnPassantPair { passedOver.x, passedOver.y }
                                        : EnPassantPair { -1, -1 };
    }
};

} // namespace rules
