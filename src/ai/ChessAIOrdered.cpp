// The search below the root with search_fast on: the same alpha-beta over the same legal moves,
// captures tried first (MoveOrder.h), and at the last ply each move's value read from the
// material it changes instead of being played and taken back.
#include <algorithm>
#include <limits>

#include "ai/ChessAI.h"
#include "ai/Evaluation.h"
#include "ai/MoveOrder.h"
#include "ai/SearchWindow.h"

namespace ai {

using rules::BoardGrid;
using rules::Chessman;
using rules::MoveGrid;
using rules::PieceKind;

namespace {

int32_t Material(Chessman* piece) {
    return StaticEvaluation({ &piece, 1 });
}

} // namespace

bool ChessAI::LeafValue(const SearchMove& move, int32_t score, int32_t& value) const {
    const BoardGrid& grid = *search_.Chessmans;
    const auto& pair = *search_.EnPassant;
    Chessman* const piece = move.piece;
    Chessman* victim = grid.At(move.x, move.y);
    const bool pawn = piece->kind == PieceKind::Pawn;
    if (pawn && pair[0] == move.x && pair[1] == move.y) {
        // A capture onto the en passant square; one onto an occupied square named by the pair
        // does not arise in play and is played out instead.
        if (victim) return false;
        const int row = piece->isWhite ? move.y + 1 : move.y - 1;
        victim = BoardGrid::OnBoard(move.x, row) ? grid.At(move.x, row) : nullptr;
    }
    value = score;
    if (victim) value -= Material(victim);
    if (pawn && (move.y == 0 || move.y == 7)) {
        // The pawn leaves the list and a queen of its colour enters it.
        const int32_t gain
            = rules::PieceValue(PieceKind::Queen) - rules::PieceValue(PieceKind::Pawn);
        value += piece->isWhite ? -gain : gain;
    }
    return true;
}

int32_t ChessAI::OrderedAlphaBeta(int32_t depth, bool isMax, int32_t alpha, int32_t beta,
    int32_t score, std::span<Chessman* const> snapshot) {
    if (snapshot.empty()) return isMax ? SMALLEST : LARGEST;
    if (depth == 1) return LastPly(isMax, alpha, beta, score, snapshot);

    const BoardGrid& grid = *search_.Chessmans;
    const auto& pair = *search_.EnPassant;
    MoveList moves;
    for (Chessman* piece : snapshot) {
        if (piece->isWhite != !isMax) continue;
        const int32_t attacker = rules::PieceValue(piece->kind);
        const bool pawn = piece->kind == PieceKind::Pawn;
        for (const auto [x, y] : piece->PossibleMoves()) {
            if (moves.Full()) return PlainAlphaBeta(depth, isMax, alpha, beta, snapshot);
            int32_t victim = 0;
            if (const Chessman* taken = grid.At(x, y)) {
                victim = rules::PieceValue(taken->kind);
            } else if (pawn && pair[0] == x && pair[1] == y) {
                victim = rules::PieceValue(PieceKind::Pawn);
            }
            moves.Add(piece, x, y, victim, attacker);
        }
    }
    moves.OrderCaptures();

    int32_t best = isMax ? SMALLEST : LARGEST;
    for (const SearchMove& move : moves) {
        search_.Move(move.piece, move.x, move.y, depth);
        const int32_t v = AlphaBeta(depth - 1, !isMax, alpha, beta);
        search_.Undo(depth);
        if (Cutoff(isMax, v, best, alpha, beta)) return best;
    }
    return best;
}

int32_t ChessAI::LastPly(
    bool isMax, int32_t alpha, int32_t beta, int32_t score, std::span<Chessman* const> snapshot) {
    // Each grid is asked for only when the moves before it have not ended the node: most last-ply
    // nodes end at their first move, whose value already lies outside the window.
    int32_t best = isMax ? SMALLEST : LARGEST;
    for (Chessman* piece : snapshot) {
        if (piece->isWhite != !isMax) continue;
        for (const auto [x, y] : piece->PossibleMoves()) {
            const SearchMove move { piece, static_cast<int8_t>(x), static_cast<int8_t>(y), 0 };
            int32_t v = 0;
            if (LeafValue(move, score, v)) {
                ++nodes_;
            } else {
                search_.Move(piece, x, y, 1);
                v = AlphaBeta(0, !isMax, alpha, beta);
                search_.Undo(1);
            }
            if (Cutoff(isMax, v, best, alpha, beta)) return best;
        }
    }
    return best;
}

} // namespace ai
