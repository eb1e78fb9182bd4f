/*
 * Builds the king's move grid from the installed board. The single steps come first, from the fast
 * path or else the square-by-square walk. Castling is added afterwards because it reads those
 * finished steps to learn whether the passed square is safe. Its trial placement changes the
 * shared grid and the king's own coordinates, and both are put back before returning.
 */
#include "rules/King.h"

#include "rules/Board.h"
#include "rules/Legality.h"

namespace rules {

MoveGrid King::PossibleMoves() {
    MoveGrid moves;
    const int32_t x = currentX;
    const int32_t y = currentY;
    if (!FastPossibleMoves(*this, moves)) {
        KingMove(x, y - 1, moves);
        KingMove(x - 1, y, moves);
        KingMove(x + 1, y, moves);
        KingMove(x, y + 1, moves);
        KingMove(x - 1, y - 1, moves);
        KingMove(x + 1, y - 1, moves);
        KingMove(x - 1, y + 1, moves);
        KingMove(x + 1, y + 1, moves);
    }
    if (!isMoved) {
        const BoardState& board = InstalledBoard();
        if (isWhite)
            CheckCastlingMoves(board.WhiteRook1, board.WhiteRook2, moves);
        else
            CheckCastlingMoves(board.BlackRook1, board.BlackRook2, moves);
    }
    return moves;
}

void King::KingMove(int32_t x, int32_t y, MoveGrid& moves) {
    if (!BoardGrid::OnBoard(x, y)) return;
    const Chessman* piece = PieceAt(x, y);
    if (piece && piece->isWhite == isWhite) return;
    if (KingInDanger(x, y)) return;
    moves.Set(x, y);
}

void King::CheckCastlingMoves(const PieceRef& Rook1, const PieceRef& Rook2, MoveGrid& moves) {
    const int32_t x = currentX;
    const int32_t y = currentY;
    const bool inCheck = InDanger();

    // An unmoved king stands on column 3; the bounds only matter for hand-made positions.
    const Chessman* rook1 = Rook1.get();
    // The step grid holds x - 1 only if the king is safe there, but a step may also capture, so
    // emptiness is tested separately. From column 3 the king passes 2 and lands on 1.
    if (x - 2 >= 0 && rook1 && !rook1->isMoved && moves.At(x - 1, y) && !PieceAt(x - 1, y)
        && !PieceAt(x - 2, y)) {
        SetCastlingMove(x, y, x - 2, moves, !inCheck);
    }
    const Chessman* rook2 = Rook2.get();
    // Column 6 must be empty for the rook but may be attacked, since the king only crosses 4 and
    // lands on 5.
    if (x + 3 <= 7 && rook2 && !rook2->isMoved && moves.At(x + 1, y) && !PieceAt(x + 1, y)
        && !PieceAt(x + 2, y) && !PieceAt(x + 3, y)) {
        SetCastlingMove(x, y, x + 2, moves, !inCheck);
    }
}

void King::SetCastlingMove(int32_t x, int32_t y, int32_t newX, MoveGrid& moves, bool conditions) {
    if (!conditions) return;
    BoardGrid& grid = *InstalledBoard().Chessmans;
    grid.Set(x, y, nullptr);
    grid.Set(newX, y, this);
    currentX = newX;
    currentY = y;
    const bool attacked = InDanger();
    grid.Set(x, y, this);
    // Clearing is enough to restore newX: the caller found it empty.
    grid.Set(newX, y, nullptr);
    currentX = x;
    currentY = y;
    if (!attacked) moves.Set(newX, y);
}

} // namespace rules
