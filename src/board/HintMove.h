#pragma once
// The move a hint shows white: the strongest level's search of the position, for white. One
// function, so the search behind hints changes in one place.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace board {

// The longest a hint searches: it runs in the frame of the press.
constexpr int64_t HINT_SEARCH_MS = 150;

// White's move in the position `fen` (white to move) as UCI ("e2e4", "e7e8q"); nothing when
// the FEN does not read, black is to move or white has no legal move.
std::optional<std::string> HintMove(std::string_view fen);

} // namespace board
