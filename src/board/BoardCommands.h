#pragma once
// The board's scenario commands: set up a position from FEN, print the live position and the
// shown tiles, and check both (see docs/scenarios.md).
#include <string>

namespace board {

// Adds `fen`, `expect-fen`, `expect-tiles` and the `show fen` and `show tiles` topics.
void RegisterScenarioCommands();

// The shown tiles as `show tiles` prints them: "blue 4,4 4,5 yellow 4,6", or "none". Kinds in
// the order blue, yellow, red, purple, check; squares by column, then row.
std::string TilesText();

} // namespace board
