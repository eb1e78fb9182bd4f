/*
 * Sums the listed pieces' class values in one pass, black plus and white minus; an empty list
 * gives 0.
 */
#include "ai/Evaluation.h"

#include "rules/Chessman.h"

namespace ai {

using rules::Chessman;

int32_t StaticEvaluation(std::span<Chessman* const> pieces) {
    int32_t score = 0;
    for (const Chessman* piece : pieces) {
        const int32_t value = rules::PieceValue(piece->kind);
        score += piece->isWhite ? -value : value;
    }
    return score;
}

} // namespace ai
