/*
 * Checks a UCI move against a position and plays it. RefuseUciMove goes from the text's shape to
 * the piece, the turn, the promotion letter and at last the piece's own moves, so the first failed
 * test names the reason. PlayUciMove repeats none of this and needs a move that has passed.
 */
#include "rules/UciMoves.h"

#include "rules/Notation.h"

namespace rules {

bool LooksLikeUci(std::string_view word) {
    return (word.size() == 4
               || (word.size() == 5
                   && std::string_view("qrbn").find(word[4]) != std::string_view::npos))
        && ParseSquareName(word.substr(0, 2)) && ParseSquareName(word.substr(2, 2));
}

std::optional<std::string> RefuseUciMove(const Position& position, std::string_view uci) {
    if (!LooksLikeUci(uci)) return "not a move in UCI notation (such as e2e4 or e7e8q)";
    // Both dereferences rely on LooksLikeUci having parsed the same two squares.
    const BoardSquare from = *ParseSquareName(uci.substr(0, 2));
    const BoardSquare to = *ParseSquareName(uci.substr(2, 2));
    const std::string fromName(uci.substr(0, 2));
    Chessman* piece = position.Chessmans->At(from.x, from.y);
    if (!piece) return "no piece on " + fromName;
    const std::string side = position.whiteToMove ? "white" : "black";
    if (piece->isWhite != position.whiteToMove)
        return "the piece on " + fromName + " is not " + side + "'s and it is " + side + "'s turn";
    const bool promotion = piece->kind == PieceKind::Pawn && (to.y == 0 || to.y == 7);
    if (uci.size() == 5 && promotion && uci[4] != 'q') return "a pawn promotes only to a queen";
    // A fifth letter is refused when no pawn promotes; "e7e8" without one passes, and Play makes
    // the queen.
    if ((uci.size() == 5 && !promotion) || !piece->PossibleMoves().At(to.x, to.y))
        return "not a legal move for " + side;
    return std::nullopt;
}

void PlayUciMove(Position& position, std::string_view uci) {
    const BoardSquare from = *ParseSquareName(uci.substr(0, 2));
    const BoardSquare to = *ParseSquareName(uci.substr(2, 2));
    position.Play(from.x, from.y, to.x, to.y);
}

} // namespace rules
