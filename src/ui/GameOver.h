#pragma once
// The game-over panel's component: the end-of-game test shows the panel and stops the clock;
// the panel's buttons return to the first screen (resetting the board first) or quit.
//
// Start() (scene start, after the board manager's) publishes Instance and listens to the board
// for when to show the panel; the panel itself is stored hidden in the scene.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Weak.h"

namespace ui {

class GameOver : public engine::Component {
public:
    ENGINE_COMPONENT(GameOver, engine::Component)
    // The live game-over component; none outside its scene.
    static inline GameOver* Instance = nullptr;
    // The game-over panel, assigned in the scene.
    engine::Weak<engine::GameObject> gameOverUI;

    ~GameOver() override;
    void Start() override;

    // Shows the panel and sets the time scale to 0.
    void GameOverMenu();
    // Hides the panel (a resumed game that ended in its replay); the clock is the caller's.
    void HidePanel();

    // Button handlers.
    // Hides the panel, restarts the clock, resets the board and loads build index 0.
    void MainMenu();
    void Quit();
};

} // namespace ui
