/*
 * Drives the pause panel and fits its card to the screen. TogglePause switches between Pause and
 * Resume, which keep the panel, the time scale and the static GameIsPaused in step. ConfirmNewGame
 * and Resign both call Resume before they reach the scene load or the board, so neither goes on
 * with a stopped clock. PlaceButtons is the one layout path: Start, the board's signals and
 * Update's screen check all go through it.
 */
#include "ui/PauseMenu.h"

#include "board/BoardManager.h"
#include "board/SavedGame.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "ui/BoardLayout.h"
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
    const engine::Engine& e = gameObject()->engine();
    // Passes the remembered offerResign_, so a resize after the game's end does not bring Resign
    // back.
    if (e.screenSize() != placedFor_ || e.safeInsets() != placedInsets_) PlaceButtons(offerResign_);
    if (gameObject()->engine().input().GetKeyDown(engine::keys::Escape)) TogglePause();
}

void PauseMenu::PlaceButtons(bool offerResign) {
    offerResign_ = offerResign;
    const engine::Engine& e = gameObject()->engine();
    placedFor_ = e.screenSize();
    placedInsets_ = e.safeInsets();
    if (resignButton) resignButton->gameObject()->SetActive(offerResign);
    if (!offerResign) CancelResign();
    std::vector<engine::UIButton*> shown;
    // Collected after Resign is switched on or off above, since the filter goes by activeSelf; a
    // button that is gone leaves the column too.
    for (const auto& button : buttons)
        if (button && button->gameObject()->activeSelf()) shown.push_back(button.get());
    const float left = static_cast<float>(buttons.size() - shown.size()) * buttonStep;
    float height = cardHeight - left;
    // In two columns where the one would reach the top band (the banner) of a short screen.
    const float s = engine::UiScale(placedFor_);
    const glm::vec2 area = engine::SafeRect(placedFor_, placedInsets_).size() / s;
    const float band = (LayoutBoardScreen(placedFor_, placedInsets_).topBand.max.y
                           - engine::SafeRect(placedFor_, placedInsets_).min.y)
        / s;
    // An odd count gives the extra button to the first column: five buttons make three rows, and
    // the card loses two steps of height.
    const size_t rows = (shown.size() + 1) / 2;
    const float twoColumns = height - static_cast<float>(shown.size() - rows) * buttonStep;
    engine::UIPanel* c = card.get();
    // Read once, before the size is written below; later the card may already have its two-column
    // width.
    if (c && cardWidth_ == 0.0f) cardWidth_ = c->size.x;
    const float columnWidth = shown.empty() ? 0.0f : shown.front()->size.x;
    const float sides = cardWidth_ - columnWidth; // either side of a column, together
    // Side margins stay as with one column: 300 wide buttons on a 360 wide card give 684, the
    // columns centred at -162 and 162.
    const float wideWidth = 2.0f * columnWidth + sides + 24.0f;
    // The band counts twice, as for a card centred in the area. If two columns would not fit
    // either, the single column stays.
    const bool wide = c && cardHeight > 0.0f && height > area.y - 2.0f * band
        && twoColumns <= area.y - 2.0f * band && wideWidth <= area.x;
    if (wide) height = twoColumns;
    if (c && cardHeight > 0.0f) c->size = { wide ? wideWidth : cardWidth_, height };
    // Offsets count from the card's centre: on a card 82 units shorter the parts move down 41 and
    // so keep their distance from its top edge.
    const float shift = (cardHeight - height) * 0.5f;
    if (engine::UIText* t = title.get()) t->offset.y = titleTop + shift;
    for (size_t i = 0; i < shown.size(); ++i) {
        const size_t column = wide ? i / rows : 0;
        const size_t row = wide ? i % rows : i;
        shown[i]->offset.y = buttonTop + shift + static_cast<float>(row) * buttonStep;
        shown[i]->offset.x
            = wide ? (column == 0 ? -1.0f : 1.0f) * (columnWidth * 0.5f + 12.0f) : 0.0f;
    }
}

void PauseMenu::TogglePause() {
    // Both questions close first, so the panel never comes back with an old one still on it.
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
    // Must precede the load: the flag and the clock outlive it, and the new scene would start
    // paused.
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
