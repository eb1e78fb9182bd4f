#pragma once
// The pause menu: Escape toggles its panel and stops or restarts the game clock.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace ui {

class PauseMenu : public engine::Component {
public:
    // The pause panel is up. Static, so it outlives scene loads like the clock does.
    static inline bool GameIsPaused = false;
    // The pause panel, assigned in the scene; reads as none once the panel is destroyed.
    engine::Weak<engine::GameObject> pauseMenuUI;

    // Escape (key code 27) in this frame: Resume when paused, otherwise Pause.
    void Update() override;

    // Button handlers.
    void Resume();
    void LoadOptions();
    void Quit();

private:
    void Pause();
};

} // namespace ui
