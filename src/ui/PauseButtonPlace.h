#pragma once
// Keeps the pause button where the board screen's layout puts it (BoardLayout): in the top-left
// corner, clear of the banner in the top-right one, or on a screen too narrow for both side by
// side, at the start of the status line's row. The two bars of its pause sign go with it.
//
// Start() and Update() (every frame) place the button for the current screen.
#include "platform/engine/Component.h"
#include "platform/engine/UI.h"
#include "platform/engine/Weak.h"

namespace ui {

class PauseButtonPlace : public engine::Component {
public:
    ENGINE_COMPONENT(PauseButtonPlace, engine::Component)
    // Assigned in the scene.
    engine::Weak<engine::UIButton> button;
    engine::Weak<engine::UIPanel> bars[2];

    void Start() override { Place(); }
    void Update() override { Place(); }

private:
    void Place();
};

} // namespace ui
