#pragma once
// The screen the end-of-game test opens, as the board sees it. The game-over panel's component
// (ui/GameOver) is the one in the game and publishes itself in Live when its scene starts. The
// panel's button resets the board and the board opens the panel through this, so board/ never
// includes ui/.
namespace board {

class GameOverScreen {
public:
    // The screen of the running scene; none outside the board scene.
    static inline GameOverScreen* Live = nullptr;

    // Shows the panel and stops the game clock.
    virtual void GameOverMenu() = 0;
    // Hides the panel and leaves the clock alone.
    virtual void HidePanel() = 0;

protected:
    ~GameOverScreen() = default;
};

} // namespace board
