#pragma once
// Keeps the board's Undo and Hint buttons in their places (see PlaceBoardButtons) on every
// screen size, and shows Undo dimmed while there is nothing to take back and Hint while a press
// would give none (black thinking, a hint showing, the game over).
#include "platform/engine/Component.h"
#include "platform/engine/UI.h"
#include "platform/engine/Weak.h"

namespace board {
class Hints;
class Takeback;
}

namespace ui {

class BoardButtons : public engine::Component {
public:
    ENGINE_COMPONENT(BoardButtons, engine::Component)
    engine::Weak<engine::UIButton> undo;
    engine::Weak<engine::UIButton> hint;
    engine::Weak<board::Takeback> takeback;
    engine::Weak<board::Hints> hints;

    void Update() override;

private:
    glm::vec4 undoColor_ { 0.0f };
    glm::vec4 hintColor_ { 0.0f };
};

} // namespace ui
