#pragma once
// The winner text of the game-over panel. It names the side that did not have to move at the
// end, once, in its first frame step; living on the hidden panel, it first runs after the game
// has ended, when the turn flag tells the loser.
#include "platform/engine/Component.h"
#include "platform/engine/UI.h"
#include "platform/engine/Weak.h"

namespace ui {

class UpdateWinner : public engine::Component {
public:
    ENGINE_COMPONENT(UpdateWinner, engine::Component)
    // The text that names the winner, assigned in the scene.
    engine::Weak<engine::UIText> winner;

    // Sets "Black Team Wins!!" when it is white's turn, else "White Team Wins!!"; only once.
    void Update() override;

private:
    bool updated = false;
};

} // namespace ui
