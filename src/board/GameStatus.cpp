/*
 * Judges the side to move by two tests, check and legal moves, and turns the verdict into text.
 * StatusText() and EndingText() both ask about a resignation first, because CurrentOutcome() looks
 * at the position alone and knows nothing of one. In both ending outcomes the side to move has
 * lost, so the winner named is the other colour.
 */
#include "board/GameStatus.h"

#include "board/BoardManager.h"
#include "rules/San.h"

namespace board {

Outcome CurrentOutcome(const BoardManager& board) {
    const bool check = rules::InCheck(board.isWhiteTurn);
    if (!rules::HasLegalMove(board.isWhiteTurn))
        return check ? Outcome::Checkmate : Outcome::NoLegalMoves;
    return check ? Outcome::Check : Outcome::Playing;
}

std::string StatusText(const BoardManager& board) {
    if (board.Resigned()) return "White resigned · Black wins";
    const char* mover = board.isWhiteTurn ? "White" : "Black";
    const char* winner = board.isWhiteTurn ? "Black" : "White";
    const Outcome outcome = CurrentOutcome(board);
    // A finished game is named by the number of its last move, not of one that will not come.
    const bool over = outcome == Outcome::Checkmate || outcome == Outcome::NoLegalMoves;
    const auto& moves = board.MovesPlayed();
    // With no move on record, as when a position is set up already finished, there is no last move
    // to read and back() would be undefined, so the board's own number is used.
    const int32_t n = over && !moves.empty() ? moves.back().moveNumber : board.FullmoveNumber();
    const std::string number = "Move " + std::to_string(n);
    switch (outcome) {
    case Outcome::Playing:
        return std::string(mover) + " to move · " + number;
    case Outcome::Check:
        return std::string(mover) + " to move · Check · " + number;
    case Outcome::Checkmate:
        return "Checkmate · " + std::string(winner) + " wins · " + number;
    case Outcome::NoLegalMoves:
        return "No legal moves · " + std::string(winner) + " wins · " + number;
    }
    return number;
}

std::string EndingText(const BoardManager& board) {
    if (board.Resigned()) return "White resigned";
    switch (CurrentOutcome(board)) {
    case Outcome::Checkmate:
        return "Checkmate";
    case Outcome::NoLegalMoves:
        return "No legal moves";
    default:
        return "";
    }
}

} // namespace board
