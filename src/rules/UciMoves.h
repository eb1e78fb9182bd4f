#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "rules/Position.h"

// Moves in UCI notation ("e2e4", "e1g1" for castling, "e7e8q" for a promotion) checked and played
// on a free-standing position: what replays a line of moves (a saved game, the command line).
namespace rules {

// Whether the text has the shape of a UCI move (two squares and perhaps a piece letter).
bool LooksLikeUci(std::string_view word);

// Why `uci` cannot be played in `position`, which must be the installed board, or nullopt when
// it is a legal move of the side to move there (pawns become queens: "e7e8q", or "e7e8").
[[nodiscard]] std::optional<std::string> RefuseUciMove(
    const Position& position, std::string_view uci);

// Plays a move that RefuseUciMove accepts.
void PlayUciMove(Position& position, std::string_view uci);

} // namespace rules
