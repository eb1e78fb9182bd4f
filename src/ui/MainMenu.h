#pragma once
// The main menu's button handlers.
#include "platform/engine/Component.h"

namespace ui {

class MainMenu : public engine::Component {
public:
    // Loads the scene whose build index follows the active one (the board).
    void PlayGame();
    // Loads the board as PlayGame does, asking it to replay the saved unfinished game.
    void ContinueGame();
    // Drops the saved game (the Play button's second listener: a fresh game replaces it).
    void ForgetSavedGame();
    // Whether there is an unfinished game to continue.
    static bool CanContinue();
    // Logs "Quit Game!" and quits the application.
    void QuitGame();
};

} // namespace ui
