#pragma once
#include <array>
#include <cassert>

#include "rules/Bitboard.h"
#include "rules/Chessman.h"

namespace rules {

// The piece on each square, indexed [x, y] like MoveGrid (x * 8 + y); nullptr for an empty square.
// Whoever takes a piece off the board clears its square, so a square never holds a removed piece
// and reading a square needs no further test. Every Set also keeps the occupancy sets (which
// squares hold which colour and kind) that the fast attack tests read; a piece's colour and kind
// count as they are when it is set on its square.
class BoardGrid {
public:
    Chessman* At(int x, int y) const {
        assert(OnBoard(x, y) && "BoardGrid::At outside the board: test the bounds first");
        return squares_[x * 8 + y];
    }
    void Set(int x, int y, Chessman* piece) {
        assert(OnBoard(x, y) && "BoardGrid::Set outside the board: test the bounds first");
        squares_[x * 8 + y] = piece;
        bits_.Clear(x * 8 + y);
        if (piece) bits_.Add(x * 8 + y, piece->isWhite, piece->kind);
        version_ = ++lastVersion_;
    }
    void Clear() {
        squares_.fill(nullptr);
        bits_ = {};
        version_ = ++lastVersion_;
    }
    const bits::Occupancy& Bits() const { return bits_; }
    // Changes with every Set and Clear, to a number no grid has had before, so that what is
    // worked out from the squares can be kept until they change.
    uint64_t Version() const { return version_; }
    // Whether the occupancy sets say what the squares hold (a piece's colour changed while it
    // stood on its square would break it).
    bool BitsMatchSquares() const {
        bits::Occupancy expected;
        for (int s = 0; s < 64; ++s) {
            if (const Chessman* piece = squares_[s]) expected.Add(s, piece->isWhite, piece->kind);
        }
        return expected == bits_;
    }
    // The piece on (x, y), or none when the square is empty or lies off the board.
    Chessman* AtOrNone(int x, int y) const { return OnBoard(x, y) ? squares_[x * 8 + y] : nullptr; }

    static constexpr bool OnBoard(int x, int y) { return x >= 0 && x <= 7 && y >= 0 && y <= 7; }

private:
    std::array<Chessman*, 64> squares_ {};
    bits::Occupancy bits_;
    uint64_t version_ = ++lastVersion_;
    static inline uint64_t lastVersion_ = 0;
};

} // namespace rules
