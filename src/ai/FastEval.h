#pragma once
// The stronger levels' evaluation: material, piece-square tables, pawn structure (doubled,
// isolated and passed pawns), mobility, king safety (pawn shield, open files and attackers near
// the king), the bishop pair and rooks on open files, blended between the middle game and the end
// game by the material left. Scores are centipawns from the side to move's point of view.
#include <cstdint>

#include "ai/FastBoard.h"

namespace ai::fast {

// Material values in centipawns (middle game), by piece type.
constexpr int PIECE_VALUE[7] = { 0, 100, 320, 330, 500, 950, 0 };

int32_t Evaluate(const FastBoard& board);

// The same score from white's side, term by term, for tests and tuning.
struct EvalTerms {
    int32_t pieceSquare = 0; // material and tables, blended
    int32_t pawns = 0;
    int32_t mobility = 0;
    int32_t kingSafety = 0;
    int32_t pieces = 0; // bishop pair, rooks on open files
    int32_t total = 0; // white's side, before the tempo
};
EvalTerms EvaluateTerms(const FastBoard& board);

} // namespace ai::fast
