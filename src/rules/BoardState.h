#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "rules/BoardGrid.h"
#include "rules/PieceRef.h"

namespace rules {

// The position the rules judge: the grid, the en passant pair and the king and rook references.
// The board manager derives from it and installs itself as Current when its scene starts; the
// computer's search swaps its own grid, pair and references into those same fields for the length
// of a search. Rules code never keeps a BoardState of its own: it reads Current() at every square.
struct BoardState {
    std::shared_ptr<BoardGrid> Chessmans = std::make_shared<BoardGrid>();
    // Column and row of the square a pawn may capture into en passant; (-1, -1) when none.
    std::shared_ptr<std::array<int32_t, 2>> EnPassant
        = std::make_shared<std::array<int32_t, 2>>(std::array<int32_t, 2> { -1, -1 });
    PieceRef WhiteKing;
    PieceRef BlackKing;
    PieceRef WhiteRook1; // the white rook that started on (0, 7)
    PieceRef WhiteRook2; // (7, 7)
    PieceRef BlackRook1; // (0, 0)
    PieceRef BlackRook2; // (7, 0)

    BoardState() = default;
    BoardState(const BoardState&) = delete;
    BoardState& operator=(const BoardState&) = delete;
    virtual ~BoardState() {
        if (current_ == this) current_ = nullptr;
    }

    // Points WhiteKing and BlackKing at the king of each colour on the grid (the last one found,
    // column by column, row by row) and each rook reference at the own rook on its starting
    // corner; a side without a king or a corner without its rook reads none. Done once per
    // set-up: a game never reassigns them, and a captured rook's reference reads none from then.
    void SetKingAndRookReferences() {
        const BoardGrid& grid = *Chessmans;
        WhiteKing = nullptr;
        BlackKing = nullptr;
        for (int x = 0; x < 8; ++x) {
            for (int y = 0; y < 8; ++y) {
                Chessman* piece = grid.At(x, y);
                if (piece && piece->kind == PieceKind::King)
                    (piece->isWhite ? WhiteKing : BlackKing) = piece;
            }
        }
        auto cornerRook = [&](int x, int y, bool white) -> Chessman* {
            Chessman* piece = grid.At(x, y);
            return piece && piece->kind == PieceKind::Rook && piece->isWhite == white ? piece
                                                                                      : nullptr;
        };
        WhiteRook1 = cornerRook(0, 7, true);
        WhiteRook2 = cornerRook(7, 7, true);
        BlackRook1 = cornerRook(0, 0, false);
        BlackRook2 = cornerRook(7, 0, false);
    }

    static BoardState* Current() { return current_; }
    static void SetCurrent(BoardState* board) { current_ = board; }

private:
    static inline BoardState* current_ = nullptr;
};

// Installs a board as the position the rules judge for the guard's lifetime; when the guard ends,
// the board installed before it is put back. Guards need not end in the reverse order of their
// beginning: one that ends under a later guard hands what it would have put back to that guard,
// so no guard ever puts back a board that has gone. A board installed without a guard (the board
// manager's, at its scene start) is left alone.
class ScopedInstall {
public:
    explicit ScopedInstall(BoardState& board)
        : board_(&board)
        , previous_(BoardState::Current())
        , below_(top_) {
        top_ = this;
        BoardState::SetCurrent(board_);
    }
    ~ScopedInstall() {
        if (top_ == this) {
            top_ = below_;
            if (BoardState::Current() == board_) BoardState::SetCurrent(previous_);
            return;
        }
        for (ScopedInstall* above = top_; above; above = above->below_) {
            if (above->below_ != this) continue;
            above->below_ = below_;
            if (above->previous_ == board_) above->previous_ = previous_;
            return;
        }
    }
    ScopedInstall(const ScopedInstall&) = delete;
    ScopedInstall& operator=(const ScopedInstall&) = delete;

private:
    BoardState* board_;
    BoardState* previous_;
    ScopedInstall* below_;
    static inline ScopedInstall* top_ = nullptr;
};

} // namespace rules
