/*
 * Turns a move on the installed board into SAN text and finds the check mark for the position
 * after it. SanWithoutMark settles castling first, then pawns, then the other pieces, for which
 * Disambiguation scans the grid for rivals. CheckMark joins InCheck and HasLegalMove.
 * SanWithoutMark, HasLegalMove and InCheck each hold a QuietRulesLog while they question the
 * pieces.
 */
#include "rules/San.h"

#include <cassert>

#include "rules/Board.h"
#include "rules/Notation.h"
#include "rules/QuietRulesLog.h"

namespace rules {

namespace {

char PieceLetter(PieceKind kind) {
    switch (kind) {
    case PieceKind::King:
        return 'K';
    case PieceKind::Queen:
        return 'Q';
    case PieceKind::Rook:
        return 'R';
    case PieceKind::Bishup:
        return 'B';
    case PieceKind::Knight:
        return 'N';
    case PieceKind::Pawn:
        break;
    }
    return '\0';
}

char FileLetter(int x) {
    // Columns run against files: column 7 gives 'a' and column 0 gives 'h'.
    return static_cast<char>('a' + (7 - x));
}
char RankDigit(int y) {
    // Row 0 gives '8' and row 7 gives '1'.
    return static_cast<char>('0' + (8 - y));
}

// "", the file, the rank or both, whichever first tells the mover apart from the other pieces
// of its kind and colour that could also go to the target.
std::string Disambiguation(const Chessman& mover, int toX, int toY) {
    bool rival = false;
    bool sameFile = false;
    bool sameRank = false;
    const BoardGrid& grid = *InstalledBoard().Chessmans;
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            Chessman* other = grid.At(x, y);
            if (!other || other == &mover || other->kind != mover.kind
                || other->isWhite != mover.isWhite) {
                continue;
            }
            // Needs the rival's whole move set, so the cheap tests on kind and colour come first.
            if (!other->PossibleMoves().At(toX, toY)) continue;
            rival = true;
            sameFile = sameFile || x == mover.currentX;
            sameRank = sameRank || y == mover.currentY;
        }
    }
    if (!rival) return "";
    // The file is enough when no rival shares it: knights on b1 and f3 heading for d2 give "b".
    // Rooks on e1 and e5 heading for e2 share the file, so the one on e1 gets its rank, "1".
    if (!sameFile) return { FileLetter(mover.currentX) };
    if (!sameRank) return { RankDigit(mover.currentY) };
    return { FileLetter(mover.currentX), RankDigit(mover.currentY) };
}

} // namespace

std::string SanWithoutMark(int fromX, int fromY, int toX, int toY) {
    const QuietRulesLog quiet;
    Chessman* mover = PieceAt(fromX, fromY);
    assert(mover && "SanWithoutMark: no piece on the from square; name the move before playing it");

    // A king step of two columns is castling: from column 3, column 1 gives "O-O" and column 5
    // gives "O-O-O".
    if (mover->kind == PieceKind::King && (toX - fromX == 2 || fromX - toX == 2)) {
        // Files run against columns: the king's side (g file) lies toward lower columns.
        return toX < fromX ? "O-O" : "O-O-O";
    }

    const auto& enPassant = *InstalledBoard().EnPassant;
    const bool pawn = mover->kind == PieceKind::Pawn;
    // An en passant target is empty, so a pawn changing column onto the recorded square is counted
    // separately.
    const bool capture = PieceAt(toX, toY) != nullptr
        || (pawn && toX != fromX && enPassant[0] == toX && enPassant[1] == toY);

    std::string san;
    if (pawn) {
        if (capture) san = { FileLetter(fromX), 'x' };
        san += SquareName(toX, toY);
        if (toY == 0 || toY == 7) san += "=Q";
        return san;
    }
    san = { PieceLetter(mover->kind) };
    san += Disambiguation(*mover, toX, toY);
    if (capture) san += 'x';
    san += SquareName(toX, toY);
    return san;
}

bool HasLegalMove(bool white) {
    const QuietRulesLog quiet;
    const BoardGrid& grid = *InstalledBoard().Chessmans;
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            Chessman* piece = grid.At(x, y);
            if (piece && piece->isWhite == white && piece->PossibleMoves().Any()) return true;
        }
    }
    return false;
}

bool InCheck(bool white) {
    const QuietRulesLog quiet;
    Chessman* king = (white ? InstalledBoard().WhiteKing : InstalledBoard().BlackKing).get();
    return king && king->InDanger();
}

const char* CheckMark(bool whiteToMove) {
    // Legal moves are looked for only under check, so stalemate yields the empty mark.
    if (!InCheck(whiteToMove)) return "";
    return HasLegalMove(whiteToMove) ? "+" : "#";
}

} // namespace rules
