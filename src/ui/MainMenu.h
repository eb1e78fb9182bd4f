#pragma once
// The main menu's button handlers.
#include "platform/engine/Component.h"

namespace ui {

class MainMenu : public engine::Component {
public:
    // Loads the scene whose build index follows the active one (the board).
    void PlayGame();
    // Logs "Quit Game!" and quits the application.
    void QuitGame();
};

} // namespace ui
