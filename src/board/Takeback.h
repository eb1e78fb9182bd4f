#pragma once
// Taking moves back: Undo() takes back white's last move and black's answer to it, as often as
// the player likes, back to the position the game was set up from. It also works once the side
// to move could not move (the game-over card closes and the game goes on), but not after white
// resigned, and not while black is to move and has not yet answered.
//
// The board is set up again from its set-up position and the moves that stay are played once
// more through the board's own move execution (the saved game's replay), so every rule and
// reference comes out as in play. The saved game, the move list, the last-move marker and the
// status line follow the board as after any move.
//
// Start() runs after the board manager's and the replay's (the scene creates this component
// after both).
#include "platform/engine/Component.h"

#include <cstddef>
#include <string>
#include <vector>

namespace board {

class BoardManager;

class Takeback : public engine::Component {
public:
    ENGINE_COMPONENT(Takeback, engine::Component)
    void Start() override;

    // Whether Undo() is setting the board up again at this moment (the same game goes on).
    bool takingBack() const { return takingBack_; }
    // Whether Undo() would take anything back now.
    bool CanUndo() const;
    // The button handler: takes back white's last move and black's answer (see above).
    void Undo();

    // How many of `moves`, played from a position with `whiteFirst` to move, stay when white's
    // last move and whatever followed it are taken back; all of them when white has not moved.
    static size_t MovesKept(size_t moves, bool whiteFirst);

private:
    // The position after each move since set-up: what the replay must lead to.
    std::vector<std::string> fens_;
    bool resigned_ = false;
    bool takingBack_ = false;
};

} // namespace board
