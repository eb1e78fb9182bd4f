#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "ai/State.h"
#include "rules/BoardGrid.h"
#include "rules/BoardState.h"
#include "rules/MoveEffect.h"

namespace ai {

// The search's own copy of a position: clones of the pieces on a grid of its own, the list of
// clones still on the board, its own en passant pair and the make/unmake history. Installed
// into a BoardState, it is what the rules judge, and Move/Undo change it in place so the rules
// see every move without being told. Nothing is allocated per move: the history is a fixed
// stack and promotion queens come from a pool that only grows during the first promotions.
class SearchBoard {
public:
    SearchBoard();
    SearchBoard(const SearchBoard&) = delete;
    SearchBoard& operator=(const SearchBoard&) = delete;

    // --- Copying and installing ---

    // Clones every piece of board's grid (x from 0 to 7, within each x y from 0 to 7), appends
    // each clone to ActiveChessmans and places it on a new grid; a new pair copies the board's
    // en passant pair. History starts empty. The earlier clones are no longer used: their objects
    // are copied over for this position, so a copy allocates nothing once earlier ones have had
    // as many pieces of each kind.
    void CopyFrom(const rules::BoardState& board);

    // Makes board judge this copy for the guard's lifetime: its grid and pair become the copy's,
    // its kings the clones on the real kings' squares, and each rook reference that still refers
    // to a rook in play the clone on that rook's square (the others stay as they are). When the
    // guard ends, board holds the very grid, pair and references it held before. Begin one after
    // CopyFrom(board).
    class Installation;

    // --- Make and unmake ---

    // Plays chessman (a piece of ActiveChessmans) to (x, y), a square its PossibleMoves marks:
    // captures, en passant, promotion to a queen, the en passant pair and castling's rook.
    // Pushes the record to take it back; no legality test.
    void Move(rules::Chessman* chessman, int32_t x, int32_t y, int32_t depth);
    // Takes back the last Move. When its depth differs from depth the record is dropped,
    // "Depth not matched!!!" is logged and nothing is restored. Restored pieces (a captured piece,
    // the pawn of a promotion) are appended at the end of ActiveChessmans.
    void Undo(int32_t depth);

    // --- Evaluation ---

    // Material of ActiveChessmans from black's side (see StaticEvaluation).
    int32_t StaticEvaluationFunction() const;
    // True when the score lies outside [-290, 290].
    bool isGameOver() const;

    // Every active piece stands on its square of the grid, every piece of the grid is active,
    // none of them is removed, and the grid's occupancy sets say what its squares hold. Checked
    // after each Move and Undo in debug builds.
    bool IsConsistent() const;

    const StateStack& History() const { return history_; }

    std::vector<rules::Chessman*> ActiveChessmans;
    std::shared_ptr<rules::BoardGrid> Chessmans;
    std::shared_ptr<std::array<int32_t, 2>> EnPassant;

private:
    // The fields of a BoardState that Install replaces, as they were before.
    struct SavedBoard {
        std::shared_ptr<rules::BoardGrid> ActualChessmansReference;
        std::shared_ptr<std::array<int32_t, 2>> ActualEnPassant;
        rules::PieceRef ActualWhiteKing;
        rules::PieceRef ActualBlackKing;
        rules::PieceRef ActualWhiteRook1;
        rules::PieceRef ActualWhiteRook2;
        rules::PieceRef ActualBlackRook1;
        rules::PieceRef ActualBlackRook2;
    };
    // Makes board judge this copy: its grid and pair become ours, its kings the clones on the
    // real kings' squares, and each rook reference that still refers to a rook in play the clone
    // on that rook's square (the others stay as they are). Call after CopyFrom(board).
    SavedBoard Install(rules::BoardState& board) const;
    // Puts the saved objects back into board: the same grid, pair and references as before.
    static void Restore(rules::BoardState& board, const SavedBoard& saved);

    void RemoveActive(rules::Chessman* piece);
    void AppendActive(rules::Chessman* piece);
    rules::Chessman* TakeQueen();
    struct RecordingHooks;

    StateStack history_;
    // StaticEvaluation of ActiveChessmans, kept up to date by RemoveActive and AppendActive so
    // a node reads it instead of walking the list (the list only changes through those two).
    int32_t material_ = 0;
    static constexpr size_t KIND_COUNT = 6;
    // Every clone made so far, by kind; each CopyFrom reuses them from the front.
    std::array<std::vector<std::unique_ptr<rules::Chessman>>, KIND_COUNT> clones_;
    std::vector<std::unique_ptr<rules::Chessman>> queens_;
    std::vector<rules::Chessman*> freeQueens_;
};

class SearchBoard::Installation {
public:
    Installation(const SearchBoard& search, rules::BoardState& board)
        : board_(board)
        , saved_(search.Install(board)) { }
    ~Installation() { Restore(board_, saved_); }
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

private:
    rules::BoardState& board_;
    const SavedBoard saved_;
};

} // namespace ai
