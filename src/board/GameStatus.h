#pragma once
// What a player needs to know between moves, in words: whose turn it is, whether that side is in
// check, and how the game ended. Read from the board manager's position; asking changes nothing
// and writes nothing to the log.
#include <string>

namespace board {

class BoardManager;

enum class Outcome { Playing, Check, Checkmate, NoLegalMoves };

// The state of the side to move: in play, in check, or without a legal move (with or without
// check). This game ends in both of the last two cases, and the side to move loses.
Outcome CurrentOutcome(const BoardManager& board);

// The status line: "White to move · Move 12", "Black to move · Check · Move 12", and at the end
// "Checkmate · White wins · Move 30" or "No legal moves · Black wins · Move 30", and after a
// resignation "White resigned · Black wins".
std::string StatusText(const BoardManager& board);

// How the game ended, under the winner's name on the game-over card: "Checkmate",
// "No legal moves" or "White resigned"; empty while the game goes on.
std::string EndingText(const BoardManager& board);

} // namespace board
