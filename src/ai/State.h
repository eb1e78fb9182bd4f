#pragma once
#include <array>
#include <cassert>
#include <cstdint>

namespace rules {
class Chessman;
} // namespace rules

namespace ai {

// How to take one search move back: the piece moved and its squares, what it captured, the en
// passant pair before the move, the queen of a promotion and the rook half of castling, and the
// search depth the move was made at (Undo checks it).
struct State {
    struct Square {
        int32_t x = 0;
        int32_t y = 0;
        bool operator==(const Square&) const = default;
    };
    struct MovedChessman {
        rules::Chessman* chessman = nullptr; // for a promotion: the pawn
        Square oldPosition;
        Square newPosition;
        bool isMoved = false; // as it was before the move
    };
    struct CapturedChessman {
        rules::Chessman* chessman = nullptr;
        Square Position;
    };
    struct Promotion {
        bool wasPromotion = false;
        rules::Chessman* promotedChessman = nullptr;
    };
    struct Castling {
        bool wasCastling = false;
        bool isKingSide = false; // the king moved toward column 0
    };

    MovedChessman movedChessman;
    CapturedChessman capturedChessman;
    Square EnPassantStatus;
    Promotion PromotionMove;
    Castling CastlingMove;
    int32_t depth = 0;

    void SetState(const MovedChessman& moved, const CapturedChessman& captured, Square enPassant,
        Promotion promotion, Castling castling, int32_t moveDepth) {
        movedChessman = moved;
        capturedChessman = captured;
        EnPassantStatus = enPassant;
        PromotionMove = promotion;
        CastlingMove = castling;
        depth = moveDepth;
    }
};

// The last-in-first-out stack of State records, with room for every ply a search or perft goes
// down allocated once, so that making a move allocates nothing.
class StateStack {
public:
    static constexpr int CAPACITY = 64;

    State& Push() {
        assert(size_ < CAPACITY && "History is full: a search deeper than StateStack::CAPACITY");
        return records_[size_++];
    }
    State Pop() {
        assert(size_ > 0 && "Undo without a Move: History is empty");
        return records_[--size_];
    }
    const State& Top() const { return records_[size_ - 1]; }
    bool Empty() const { return size_ == 0; }
    int Size() const { return size_; }
    void Clear() { size_ = 0; }

private:
    std::array<State, CAPACITY> records_ {};
    int size_ = 0;
};

} // namespace ai
