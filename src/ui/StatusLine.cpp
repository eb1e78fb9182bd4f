#include "ui/StatusLine.h"

#include "ai/LevelOpponent.h"
#include "board/BoardManager.h"
#include "board/GameStatus.h"
#include "platform/engine/Engine.h"
#include "ui/BoardLayout.h"

namespace ui {

void StatusLine::Start() {
    if (board::BoardManager* board = board::BoardManager::Instance)
        board->Changed().Connect(this, [this] { stale_ = true; });
}

void StatusLine::Update() {
    engine::UIPanel* panel = bar.get();
    engine::UIText* label = text.get();
    if (!panel || !label) return;
    const glm::vec2 screen = gameObject()->engine().screenSize();
    if (screen != laidOutFor_ || gameObject()->engine().safeInsets() != laidOutInsets_) {
        laidOutFor_ = screen;
        laidOutInsets_ = gameObject()->engine().safeInsets();
        const engine::Rect rect
            = LayoutBoardScreen(screen, gameObject()->engine().safeInsets()).statusBar;
        PlaceAt(*panel, rect, screen);
        const float inset = 16.0f * engine::UiScale(screen);
        PlaceAt(*label, { rect.min + glm::vec2(inset, 0.0f), rect.max - glm::vec2(inset, 0.0f) },
            screen);
        if (engine::UIText* mark = thinking.get())
            PlaceAt(*mark, { rect.min + glm::vec2(inset, 0.0f), rect.max - glm::vec2(inset, 0.0f) },
                screen);
    }
    if (engine::UIText* mark = thinking.get()) {
        const bool on = ai::LevelOpponent::Instance && ai::LevelOpponent::Instance->Thinking();
        mark->text = on ? THINKING_TEXT : "";
    }
    const board::BoardManager* board = board::BoardManager::Instance;
    if (!board) return;
    const bool inBreak = board->InAdBreak();
    if (!stale_ && inBreak == inBreak_) return;
    stale_ = false;
    inBreak_ = inBreak;
    label->text = inBreak ? BREAK_TEXT : board::StatusText(*board);
}

} // namespace ui
