/*
 * Counts the positions reachable in a given number of plies by playing and unplaying moves on one
 * search board. Both entry points hand over to a walker that recurses with the remaining depth and
 * flips the side each ply. That depth also picks the node's snapshot and tags its Move, so the
 * matching Undo must pass the same value.
 */
#include "ai/Perft.h"

#include <array>
#include <cassert>

#include "ai/SearchBoard.h"
#include "rules/Notation.h"

namespace ai {

using rules::BoardState;
using rules::Chessman;
using rules::MoveGrid;
using rules::PieceKind;
using rules::UciMove;

namespace {

// Walks the move tree with one piece-list snapshot per ply, allocated once, because Move and
// Undo reorder ActiveChessmans while a node is still walking it.
class Walker {
public:
    Walker(SearchBoard& search, int depth)
        : search_(search)
        , snapshots_(depth + 1) { }

    // From the starting position, depth 2 plays each of white's 20 moves and adds the 20 replies
    // counted at depth 1, giving 400.
    uint64_t Count(int depth, bool whiteToMove) {
        if (depth == 0) return 1;
        const size_t n = TakeSnapshot(depth);
        uint64_t total = 0;
        for (size_t i = 0; i < n; ++i) {
            Chessman* piece = snapshots_[depth][i];
            if (piece->isWhite != whiteToMove) continue;
            const MoveGrid moves = piece->PossibleMoves();
            if (depth == 1) {
                total += moves.Count();
                continue;
            }
            for (const auto [x, y] : moves) {
                search_.Move(piece, x, y, depth);
                total += Count(depth - 1, !whiteToMove);
                search_.Undo(depth);
            }
        }
        return total;
    }

    // Needs depth of at least 1, since the recursion goes down to depth - 1; at depth 1 each move
    // is still played and gets a count of 1.
    void Divide(int depth, bool whiteToMove, PerftResult& result) {
        const size_t n = TakeSnapshot(depth);
        for (size_t i = 0; i < n; ++i) {
            Chessman* piece = snapshots_[depth][i];
            if (piece->isWhite != whiteToMove) continue;
            const int fromX = piece->currentX;
            const int fromY = piece->currentY;
            const bool pawn = piece->kind == PieceKind::Pawn;
            for (const auto [x, y] : piece->PossibleMoves()) {
                search_.Move(piece, x, y, depth);
                const uint64_t nodes = Count(depth - 1, !whiteToMove);
                search_.Undo(depth);
                const bool promotion = pawn && (y == 0 || y == 7);
                result.divisions.push_back({ UciMove(fromX, fromY, x, y, promotion), nodes });
                result.total += nodes;
            }
        }
    }

private:
    // Slots are reused by sibling nodes, so entries past the returned size are stale and must not
    // be read.
    size_t TakeSnapshot(int depth) {
        const std::vector<Chessman*>& active = search_.ActiveChessmans;
        assert(active.size() <= snapshots_[depth].size());
        std::copy(active.begin(), active.end(), snapshots_[depth].begin());
        return active.size();
    }

    SearchBoard& search_;
    std::vector<std::array<Chessman*, 64>> snapshots_;
};

} // namespace

int MaxPerftDepth() {
    return StateStack::CAPACITY;
}

uint64_t Perft(SearchBoard& search, bool whiteToMove, int depth) {
    assert(depth >= 0 && depth <= MaxPerftDepth() && "perft depth outside 0..MaxPerftDepth()");
    return Walker(search, depth).Count(depth, whiteToMove);
}

PerftResult PerftDivide(BoardState& board, bool whiteToMove, int depth) {
    assert(depth >= 0 && depth <= MaxPerftDepth() && "perft depth outside 0..MaxPerftDepth()");
    assert(BoardState::Current() == &board && "PerftDivide needs board installed as Current");
    PerftResult result;
    if (depth == 0) {
        result.total = 1;
        return result;
    }
    SearchBoard search;
    search.CopyFrom(board);
    // Must follow CopyFrom, because installing looks up the clones on the real pieces' squares.
    // Being declared after search, it is destroyed first, so board has its own grid back before
    // the clones go.
    const SearchBoard::Installation installed(search, board);
    Walker(search, depth).Divide(depth, whiteToMove, result);
    return result;
}

} // namespace ai
