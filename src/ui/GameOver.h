#pragma once
// The game-over panel's component: the end-of-game test shows the panel and stops the clock;
// the panel's buttons return to the first screen (resetting the board first) or quit.
//
// Start() (scene start) publishes Instance; the panel itself is stored hidden in the scene.
#include "board/GameOverScreen.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Weak.h"

namespace ui {

class GameOver : public engine::Component, public board::GameOverScreen {
public:
    // The live game-over component; none outside its scene.
    static inline GameOver* Instance = nullptr;
    // The game-over panel, assigned in the scene.
    engine::Weak<engine::GameObject> gameOverUI;

    ~GameOver() override;
    void Start() override;

    // Shows the panel and sets the time scale to 0.
    void GameOverMenu() override;
    // Hides the panel (a resumed game that ended in its replay); the clock is the caller's.
    void HidePanel() override;

    // Button handlers.
    // Hides the panel, restarts the clock, resets the board and loads build index 0.
    void MainMenu();
    void Quit();
};

} // namespace ui
