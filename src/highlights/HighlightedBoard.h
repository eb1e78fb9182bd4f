#pragma once
// The board the tiles are drawn for, as the highlights see it: its position and the piece picked
// for moving, the side to move, the square under the pointer and the last move played. The board
// manager is the one in the game and publishes itself in Live when its scene starts. The board
// manager tells the highlights what to show and they read the board through this, so highlights/
// never includes board/.
#include "platform/engine/Signal.h"
#include "rules/BoardState.h"

#include <array>
#include <cstdint>
#include <optional>

namespace rules {
class Chessman;
} // namespace rules

namespace highlights {

// The squares a move went from and to.
struct MoveSquares {
    int32_t fromX, fromY, toX, toY;
};

class HighlightedBoard {
public:
    // The board being played; none outside the board scene.
    static inline const HighlightedBoard* Live = nullptr;

    virtual const rules::BoardState& LivePosition() const = 0;
    // The piece picked for moving, or none.
    virtual const rules::Chessman* SelectedPiece() const = 0;
    // The newest move of either side since the board was set up, or none.
    virtual std::optional<MoveSquares> LastMove() const = 0;
    // Whether white is to move.
    virtual bool WhiteToMove() const = 0;
    // The square under the pointer, (-1, -1) when none; not clamped to the board.
    virtual std::array<int32_t, 2> Selection() const = 0;
    // Tells when the position, the last move or the side to move changed (a move, a new
    // set-up). Listening changes nothing of the board, so a view of it may connect.
    virtual engine::Sink<> Changed() const = 0;

protected:
    ~HighlightedBoard() = default;
};

} // namespace highlights
