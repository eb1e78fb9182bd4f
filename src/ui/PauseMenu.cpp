#include "ui/PauseMenu.h"

#include "board/BoardManager.h"
#include "board/SavedGame.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "ui/Question.h"

namespace ui {

using engine::log::Channel;

void PauseMenu::Start() {
    PlaceButtons(true);
    board::BoardManager* board = board::BoardManager::Instance;
    if (!board) return;
    board->GameEnded().Connect(this, [this](board::GameEnding) { PlaceButtons(false); });
    board->PositionSetUp().Connect(this, [this] { PlaceButtons(true); });
}

void PauseMenu::Update() {
    if (gameObject()->engine().input().GetKeyDown(engine::keys::Escape)) TogglePause();
}

void PauseMenu::PlaceButtons(bool offerResign) {
    if (resignButton) resignButton->gameObject()->SetActive(offerResign);
    if (!offerResign) CancelResign();
    float y = buttonTop;
    for (const auto& button : buttons) {
        if (!button || !button->gameObject()->activeSelf()) continue;
        button->offset.y = y;
        y += buttonStep;
    }
}

void PauseMenu::TogglePause() {
    if (newGameConfirmUI) newGameConfirmUI->SetActive(false);
    CancelResign();
    if (GameIsPaused)
        Resume();
    else
        Pause();
}

void PauseMenu::Resume() {
    if (pauseMenuUI) pauseMenuUI->SetActive(false);
    gameObject()->engine().SetTimeScale(1.0f);
    GameIsPaused = false;
}

void PauseMenu::Pause() {
    if (pauseMenuUI) pauseMenuUI->SetActive(true);
    gameObject()->engine().SetTimeScale(0.0f);
    GameIsPaused = true;
}

void PauseMenu::LoadOptions() {
    engine::log::Info(Channel::Ui, "Loading Options..");
}

void PauseMenu::Quit() {
    engine::log::Info(Channel::Ui, "Quit Game!!");
    gameObject()->engine().Quit();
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
    auto& engine = gameObject()->engine();
    engine.LoadScene(engine.activeSceneIndex());
}

void PauseMenu::AskResign() {
    if (resignQuestion) resignQuestion->Open();
}

void PauseMenu::CancelResign() {
    if (resignQuestion) resignQuestion->Close();
}

void PauseMenu::Resign() {
    CancelResign();
    CancelNewGame();
    Resume();
    if (board::BoardManager::Instance) board::BoardManager::Instance->Resign();
}

} // namespace ui
