#pragma once
#include <string>

// Standard algebraic notation (SAN) of the moves played on the installed board, as a chess
// reader expects it under the move list: "Nbd2", "R1e2", "exd6", "e8=Q+", "O-O", "Qh4#".
// Promotion is always to a queen. The notation reads the position before the move, the check
// mark the position after it, so the writer is split in two and the caller plays the move between.
// Neither part changes the position or writes to the log.
namespace rules {

// The move from (fromX, fromY) to (toX, toY) in the installed position, without check mark. The
// piece on the from square must have the target among its PossibleMoves. A piece is named by
// its letter (none for a pawn), then the from square's file, rank or both when another piece
// of the same kind and colour could also reach the target, then "x" for a capture (en passant
// included; a capturing pawn is named by its file), the target and "=Q" for a promotion.
std::string SanWithoutMark(int fromX, int fromY, int toX, int toY);

// The mark that follows a move, read in the installed position after it: "#" when the side now
// to move (white when whiteToMove) is in check without a legal move, "+" when it is in check,
// "" otherwise (a position without a legal move and without check is not marked).
const char* CheckMark(bool whiteToMove);

// Whether the side has a legal move in the installed position.
bool HasLegalMove(bool white);

// Whether the side's king stands attacked in the installed position (false without a king).
bool InCheck(bool white);

} // namespace rules
