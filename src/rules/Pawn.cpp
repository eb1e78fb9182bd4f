/*
 * Builds a pawn's move grid: FastPossibleMoves may supply it whole, otherwise the step, the two
 * captures and the double step are tested in turn, each marked only if KingInDanger reports false.
 */
#include "rules/Pawn.h"

#include "rules/Board.h"
#include "rules/Legality.h"

namespace rules {

MoveGrid Pawn::PossibleMoves() {
    MoveGrid moves;
    if (FastPossibleMoves(*this, moves)) return moves;
    const int32_t x = currentX;
    const int32_t y = currentY;
    const int32_t d = isWhite ? -1 : 1;
    const int32_t f = y + d;
    // A pawn on its last row has been promoted in play; there is nothing ahead on the board.
    if (f < 0 || f > 7) return moves;
    const std::array<int32_t, 2> enPassant = *InstalledBoard().EnPassant;

    if (!PieceAt(x, f) && !KingInDanger(x, f)) moves.Set(x, f);

    for (const int32_t cx : { x - 1, x + 1 }) {
        if (cx < 0 || cx > 7) continue;
        const Chessman* piece = PieceAt(cx, f);
        const bool enemy = piece && piece->isWhite != isWhite;
        const bool passing = !piece && enPassant[0] == cx && enPassant[1] == f;
        if ((enemy || passing) && !KingInDanger(cx, f)) moves.Set(cx, f);
    }

    const int32_t startRow = isWhite ? 6 : 1;
    // The row test comes first and keeps f + d on the board: white on row 6 looks at 5 and 4,
    // black on row 1 at 2 and 3.
    if (y == startRow && !PieceAt(x, f) && !PieceAt(x, f + d) && !KingInDanger(x, f + d)) {
        moves.Set(x, f + d);
    }
    return moves;
}

} // namespace rules
