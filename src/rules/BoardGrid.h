#pragma once
#include <array>
#include <cassert>

namespace rules {

class Chessman;

// The piece on each square, indexed [x, y] like MoveGrid (x * 8 + y); nullptr for an empty square.
// Whoever takes a piece off the board clears its square, so a square never holds a removed piece
// and reading a square needs no further test.
class BoardGrid {
public:
    Chessman* At(int x, int y) const {
        assert(OnBoard(x, y) && "BoardGrid::At outside the board: test the bounds first");
        return squares_[x * 8 + y];
    }
    void Set(int x, int y, Chessman* piece) {
        assert(OnBoard(x, y) && "BoardGrid::Set outside the board: test the bounds first");
        squares_[x * 8 + y] = piece;
    }
    // The piece on (x, y), or none when the square is empty or lies off the board.
    Chessman* AtOrNone(int x, int y) const { return OnBoard(x, y) ? squares_[x * 8 + y] : nullptr; }
    void Clear() { squares_.fill(nullptr); }

    static constexpr bool OnBoard(int x, int y) { return x >= 0 && x <= 7 && y >= 0 && y <= 7; }

private:
    std::array<Chessman*, 64> squares_ {};
};

} // namespace rules
