#pragma once
// A button that shows the computer's level ("Level: Standard") and, tapped, moves it on by one
// (Master wraps round to Beginner), kept in the store at once (PlayerSettings). It sits beside
// Play on the main menu and on the settings card; each rewrites its label in every frame, so the
// two agree whichever was tapped.
//
// Update() (every frame): the label from the stored level.
#include "platform/engine/Component.h"
#include "platform/engine/UI.h"
#include "platform/engine/Weak.h"

#include <functional>

namespace ui {

class LevelButton : public engine::Component {
public:
    ENGINE_COMPONENT(LevelButton, engine::Component)
    engine::Weak<engine::UIButton> button;
    // Told the level each tap chose (the scene sends the analytics event).
    std::function<void(int)> onChosen;

    void Update() override;
    // The tap: the next level.
    void Choose();
};

} // namespace ui
