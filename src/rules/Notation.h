#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace rules {

// Standard chess names for board squares and moves. File f (a = 0 … h = 7) and rank r (1 … 8)
// are column x = 7 − f and row y = 8 − r, so e1 is (3, 7), h1 is (0, 7) and a8 is (7, 0).
struct BoardSquare {
    int x = -1;
    int y = -1;
    bool operator==(const BoardSquare&) const = default;
};

// "e1" for (3, 7); the square must lie on the board.
std::string SquareName(int x, int y);
// The square named by two characters such as "e1"; nullopt for anything else.
std::optional<BoardSquare> ParseSquareName(std::string_view name);
// UCI notation: "e2e4", "e1g1" for castling, "e7e8q" when the move promotes.
std::string UciMove(int fromX, int fromY, int toX, int toY, bool promotion);

} // namespace rules
