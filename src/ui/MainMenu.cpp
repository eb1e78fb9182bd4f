/*
 * Moves between the menu and the board scene, passing the choice to resume through the static
 * GameResume::requested, which has to be set before the scene loads.
 */
#include "ui/MainMenu.h"

#include "board/GameResume.h"
#include "board/SavedGame.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "ui/Question.h"

namespace ui {

void MainMenu::PlayGame() {
    auto& engine = gameObject()->engine();
    engine.LoadScene(engine.activeSceneIndex() + 1);
}

void MainMenu::ContinueGame() {
    board::GameResume::requested = true;
    PlayGame();
}

void MainMenu::ForgetSavedGame() {
    board::GameResume::requested = false;
    board::SavedGame::Remove();
}

void MainMenu::AskNewGame() {
    if (newGameQuestion)
        newGameQuestion->Open();
    else
        ConfirmNewGame();
}

// Closes the question, then clears the resume request and the save before loading, so the board
// starts without either. Also reached directly from AskNewGame when no question is assigned.
void MainMenu::ConfirmNewGame() {
    CancelNewGame();
    ForgetSavedGame();
    PlayGame();
}

void MainMenu::CancelNewGame() {
    if (newGameQuestion) newGameQuestion->Close();
}

bool MainMenu::CanContinue() {
    return board::SavedGame::Load().has_value();
}

void MainMenu::QuitGame() {
    engine::log::Info(engine::log::Channel::Ui, "Quit Game!");
    gameObject()->engine().Quit();
}

} // namespace ui
