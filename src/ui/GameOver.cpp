/*
 * Follows the board manager's signal to show or hide the panel, and handles the ways out of a
 * finished game. Showing stops the global clock, and of the methods here only MainMenu starts it
 * again.
 */
#include "ui/GameOver.h"

#include "board/BoardManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace ui {

using board::BoardManager;

using engine::log::Channel;

// Clears the pointer only if it is still this object's, so a successor that has already started
// keeps its own.
GameOver::~GameOver() {
    if (Instance == this) Instance = nullptr;
}

void GameOver::Start() {
    Instance = this;
    // Connects only if the board manager has already published its Instance.
    if (BoardManager* board = BoardManager::Instance) {
        board->GameOverShown().Connect(this, [this](bool shown) {
            if (shown)
                GameOverMenu();
            else
                HidePanel();
        });
    }
}

void GameOver::GameOverMenu() {
    if (engine::GameObject* panel = gameOverUI.get()) panel->SetActive(true);
    gameObject()->engine().SetTimeScale(0.0f);
}

void GameOver::HidePanel() {
    if (engine::GameObject* panel = gameOverUI.get()) panel->SetActive(false);
}

void GameOver::MainMenu() {
    if (engine::GameObject* panel = gameOverUI.get()) panel->SetActive(false);
    auto& engine = gameObject()->engine();
    // The clock is global and survives the load: restore it before leaving.
    engine.SetTimeScale(1.0f);
    // Resets the board before asking for the load, while the manager can still be reached.
    if (BoardManager::Instance) BoardManager::Instance->EndGame();
    engine.LoadScene(0);
}

void GameOver::Quit() {
    engine::log::Info(Channel::Ui, "Quit Game!!");
    gameObject()->engine().Quit();
}

} // namespace ui
