#pragma once
#include <array>
#include <limits>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "rules/Chessman.h"

namespace rules {

struct BoardState;

// A position as written in Forsyth–Edwards Notation, in board coordinates (x = 7 − file,
// y = 8 − rank). isMoved is derived from the castling rights: a king or corner rook without its
// right counts as moved; pawns off their starting row count as moved.
struct FenPiece {
    PieceKind kind;
    bool white;
    int x;
    int y;
    bool isMoved;
};

struct FenPosition {
    std::vector<FenPiece> pieces;
    bool whiteToMove = true;
    std::array<int, 2> enPassant { -1, -1 };
    bool castleWK = false; // K: white king with the rook on h1 = (0, 7)
    bool castleWQ = false; // Q: with the rook on a1 = (7, 7)
    bool castleBK = false; // k: black king with the rook on h8 = (0, 0)
    bool castleBQ = false; // q: with the rook on a8 = (7, 0)
    int halfmove = 0;
    int fullmove = 1;
};

// The next value of a move counter. The counters stop at the largest int, which the FEN reader
// still reads back, instead of overflowing into numbers it refuses.
constexpr int NextCounter(int counter) {
    return counter < std::numeric_limits<int>::max() ? counter + 1 : counter;
}

// What is wrong with a FEN text, in words a user can act on ("rank 5 has 9 squares").
struct FenError {
    std::string message;
};

// Parses and checks a FEN (the two move counters may be left out: 0 and 1). Malformed input
// gives a FenError, never an exception.
[[nodiscard]] std::variant<FenPosition, FenError> ParseFen(std::string_view text);

// The FEN of a board state: castling rights come from unmoved kings on their start squares and
// unmoved rooks referenced as WhiteRook1 (h1) … BlackRook2 (a8) on their corners.
std::string ToFen(const BoardState& board, bool whiteToMove, int halfmove = 0, int fullmove = 1);

} // namespace rules
