#pragma once
// The board the computer opponent plays on, as the opponent sees it: the real position to search
// and the move execution a human move goes through. The board manager is the one in the game
// and publishes itself in Live when its scene starts. The board manager calls the opponent on
// black's turn and the opponent plays back through this, so ai/ never includes board/.
#include "platform/engine/Signal.h"
#include "rules/BoardState.h"
#include "rules/Chessman.h"

#include <cstdint>
#include <string>

namespace ai {

class OpponentBoard {
public:
    // The board being played; none outside the board scene.
    static inline OpponentBoard* Live = nullptr;

    // The real position; it is the one the rules judge while no search copy is installed.
    virtual rules::BoardState& LivePosition() = 0;
    // Plays piece to (x, y) through the move execution of a human move; returns whether its
    // moves allowed the target.
    virtual bool PlayChessman(rules::Chessman& piece, int32_t x, int32_t y) = 0;
    // The live position as FEN, and whether the computer (black) is to move in it.
    virtual std::string Fen() const = 0;
    virtual bool WhiteToMove() const = 0;
    // Tells of every change of the position, so a search can tell that its position still
    // stands.
    virtual engine::Sink<> Changed() const = 0;

protected:
    ~OpponentBoard() = default;
};

} // namespace ai
