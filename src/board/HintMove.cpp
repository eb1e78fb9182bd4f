/*
 * Refuses a FEN that does not parse or has black to move, then searches at the top level under a
 * time limit, with a searcher made afresh for each call.
 */
#include "board/HintMove.h"

#include "ai/Levels.h"
#include "rules/Fen.h"

#include <variant>

namespace board {

std::optional<std::string> HintMove(std::string_view fen) {
    auto parsed = rules::ParseFen(fen);
    const auto* position = std::get_if<rules::FenPosition>(&parsed);
    if (!position || !position->whiteToMove) return std::nullopt;
    ai::fast::Searcher searcher;
    ai::LevelOptions options;
    options.movetimeMs = HINT_SEARCH_MS;
    const std::optional<ai::LevelChoice> choice
        = ai::ChooseLevelMove(fen, ai::LEVEL_MAX, searcher, options);
    if (!choice) return std::nullopt;
    return choice->uci;
}

} // namespace board
