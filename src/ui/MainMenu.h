#pragma once
// The main menu's button handlers. With an unfinished game kept, Play first asks whether to give
// it up (the question's "New Game" answer then does what Play does without one).
#include "platform/engine/Component.h"
#include "platform/engine/Weak.h"

namespace ui {

class Question;

class MainMenu : public engine::Component {
public:
    ENGINE_COMPONENT(MainMenu, engine::Component)
    // The question before a new game replaces the kept one; assigned in the scene when there is
    // a game to continue.
    engine::Weak<Question> newGameQuestion;

    // Loads the scene whose build index follows the active one (the board).
    void PlayGame();
    // Loads the board as PlayGame does, asking it to replay the saved unfinished game.
    void ContinueGame();
    // Drops the saved game (the Play button's second listener: a fresh game replaces it).
    void ForgetSavedGame();
    // The Play button over a kept game: shows the question. Its answers: the saved game dropped
    // and a fresh board (ForgetSavedGame, then PlayGame), or the menu as it was.
    void AskNewGame();
    void ConfirmNewGame();
    void CancelNewGame();
    // Whether there is an unfinished game to continue.
    static bool CanContinue();
    // Logs "Quit Game!" and quits the application.
    void QuitGame();
};

} // namespace ui
