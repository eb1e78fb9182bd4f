/*
 * Converts between board coordinates and chess names; column and file run in opposite directions,
 * as do row and rank, hence the subtractions both ways.
 */
#include "rules/Notation.h"

namespace rules {

std::string SquareName(int x, int y) {
    return { static_cast<char>('a' + (7 - x)), static_cast<char>('0' + (8 - y)) };
}

std::optional<BoardSquare> ParseSquareName(std::string_view name) {
    if (name.size() != 2) return std::nullopt;
    const char file = name[0];
    const char rank = name[1];
    if (file < 'a' || file > 'h' || rank < '1' || rank > '8') return std::nullopt;
    // "g5" gives 7 - 6 = 1 and 8 - 5 = 3, so (1, 3).
    return BoardSquare { 7 - (file - 'a'), 8 - (rank - '0') };
}

std::string UciMove(int fromX, int fromY, int toX, int toY, bool promotion) {
    std::string text = SquareName(fromX, fromY) + SquareName(toX, toY);
    if (promotion) text += 'q';
    return text;
}

} // namespace rules
