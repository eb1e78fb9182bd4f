#pragma once
// The pause menu: Escape toggles its panel and stops or restarts the game clock. From the panel
// the player may also leave the game: a new game (after a confirming question) or resigning.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace ui {

class PauseMenu : public engine::Component {
public:
    // The pause panel is up. Static, so it outlives scene loads like the clock does.
    static inline bool GameIsPaused = false;
    // The pause panel, assigned in the scene; reads as none once the panel is destroyed.
    engine::Weak<engine::GameObject> pauseMenuUI;
    // The question before a new game, shown over the pause panel; assigned in the scene.
    engine::Weak<engine::GameObject> newGameConfirmUI;

    // Escape (key code 27) in this frame: TogglePause.
    void Update() override;
    // What Escape does: Resume when paused, otherwise Pause; either way an open new-game
    // question closes. The board's pause button calls it too.
    void TogglePause();

    // Button handlers.
    void Resume();
    void LoadOptions();
    void Quit();
    // Asks whether to give this game up for a new one.
    void NewGame();
    // The question's answers: a fresh board scene (the saved game dropped), or back to the panel.
    void ConfirmNewGame();
    void CancelNewGame();
    // White gives the game up: the panel closes and the game-over panel names black the winner.
    void Resign();

private:
    void Pause();
};

} // namespace ui
