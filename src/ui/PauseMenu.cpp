#include "ui/PauseMenu.h"

#include "board/BoardManager.h"
#include "board/SavedGame.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"

namespace ui {

using engine::log::Channel;

void PauseMenu::Update() {
    if (!engine::Engine::Current().input().GetKeyDown(engine::keys::Escape)) return;
    if (newGameConfirmUI) newGameConfirmUI->SetActive(false);
    if (GameIsPaused)
        Resume();
    else
        Pause();
}

void PauseMenu::Resume() {
    if (pauseMenuUI) pauseMenuUI->SetActive(false);
    engine::Engine::Current().SetTimeScale(1.0f);
    GameIsPaused = false;
}

void PauseMenu::Pause() {
    if (pauseMenuUI) pauseMenuUI->SetActive(true);
    engine::Engine::Current().SetTimeScale(0.0f);
    GameIsPaused = true;
}

void PauseMenu::LoadOptions() {
    engine::log::Info(Channel::Ui, "Loading Options..");
}

void PauseMenu::Quit() {
    engine::log::Info(Channel::Ui, "Quit Game!!");
    engine::Engine::Current().Quit();
}

void PauseMenu::NewGame() {
    if (newGameConfirmUI) newGameConfirmUI->SetActive(true);
}

void PauseMenu::CancelNewGame() {
    if (newGameConfirmUI) newGameConfirmUI->SetActive(false);
}

void PauseMenu::ConfirmNewGame() {
    CancelNewGame();
    Resume();
    board::SavedGame::Remove();
    auto& engine = engine::Engine::Current();
    engine.LoadScene(engine.activeSceneIndex());
}

void PauseMenu::Resign() {
    CancelNewGame();
    Resume();
    if (board::BoardManager::Instance) board::BoardManager::Instance->Resign();
}

} // namespace ui
