#pragma once
// One move as the board played it, for what follows the game: the saved game, the move list,
// the last-move marker, the pieces' motion and the sounds. The board manager records one for
// every move it executes, for either side, tells it through its MovePlayed signal once the
// end-of-game test has run, and forgets the record when the board is set up anew.
#include "rules/Chessman.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace board {

struct PlayedMove {
    int32_t fromX = -1;
    int32_t fromY = -1;
    int32_t toX = -1;
    int32_t toY = -1;
    rules::PieceKind kind = rules::PieceKind::Pawn; // the piece that moved: a pawn for a promotion
    bool white = true;
    bool capture = false; // en passant included
    bool promotion = false;
    bool castling = false;
    bool check = false; // the side now to move stands in check
    bool noLegalMove = false; // the side now to move cannot move: the game is over

    std::optional<rules::PieceKind> captured;
    int32_t capturedX = -1; // where the captured piece stood: beside the target en passant
    int32_t capturedY = -1;
    int32_t rookFromX = -1; // castling: the rook's columns, on row toY
    int32_t rookToX = -1;
    int32_t moveNumber = 1; // the fullmove number the move belongs to
    // Standard algebraic notation, with its check mark once the move stands on the board.
    std::string san;

    // "e2e4", "e1g1" for castling, "e7e8q" for a promotion.
    std::string Uci() const;
};

// The move of `mover` to (x, y), a target its move grid allows, read from the installed board
// before the move is played. The notation has no check mark yet: the caller adds it once the
// move stands on the board.
PlayedMove DescribeMove(const rules::Chessman& mover, int32_t x, int32_t y, int32_t moveNumber);

// The moves as a reader writes them: "1. e4 e5 2. Nf3", and "5... Kd7 6. Qc7+" when the record
// begins with black. Empty for no moves.
std::string MoveListText(const std::vector<PlayedMove>& moves);

} // namespace board
