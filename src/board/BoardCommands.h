#pragma once
// The board's scenario commands: set up a position from FEN, print the live position and the
// shown tiles, and check both (see docs/scenarios.md).
#include <string>

namespace board {

class BoardManager;

// Adds `fen`, `expect-fen`, `expect-tiles` and the board's `show` topics.
void RegisterScenarioCommands();

// The shown tiles as `show tiles` prints them: "blue 4,4 4,5 yellow 4,6", or "none". Kinds in
// the order blue, yellow, red, purple, check; squares by column, then row.
std::string TilesText();

// The selected piece's square as `show selected` prints it: "3,6", or "none".
std::string SelectedText(const BoardManager& board);

} // namespace board
