#include "ai/Evaluation.h"

#include <array>

#include "rules/Chessman.h"

namespace ai {

using rules::Chessman;

namespace {

// Indexed by PieceKind; the same numbers the piece classes carry in `value`.
constexpr std::array<int32_t, 6> VALUE_OF_KIND = { 900, 90, 50, 30, 30, 10 };

} // namespace

int32_t StaticEvaluation(std::span<Chessman* const> pieces) {
    int32_t score = 0;
    for (const Chessman* piece : pieces) {
        const int32_t value = VALUE_OF_KIND[static_cast<size_t>(piece->kind)];
        score += piece->isWhite ? -value : value;
    }
    return score;
}

} // namespace ai
