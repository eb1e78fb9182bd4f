/*
 * Lays out the status bar and writes its text, polling most of its inputs in Update. The board's
 * signal only sets stale_, so several changes between two frames cost one rewrite. A new screen
 * size, inset or density places the parts again. The font size is worked out every frame, because
 * the thinking mark comes and goes without the text changing.
 */
#include "ui/StatusLine.h"

#include "ai/LevelOpponent.h"
#include "board/BoardManager.h"
#include "board/GameStatus.h"
#include "platform/engine/Engine.h"
#include "ui/BoardLayout.h"
#include "ui/PgnOffer.h"

#include <algorithm>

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
    if (screen != laidOutFor_ || gameObject()->engine().safeInsets() != laidOutInsets_
        || gameObject()->engine().screenDensity() != laidOutDensity_) {
        laidOutDensity_ = gameObject()->engine().screenDensity();
        laidOutFor_ = screen;
        laidOutInsets_ = gameObject()->engine().safeInsets();
        stale_ = true; // the text is fitted to the bar again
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
    bool thinkingShown = false;
    if (engine::UIText* mark = thinking.get()) {
        thinkingShown = ai::LevelOpponent::Instance && ai::LevelOpponent::Instance->Thinking();
        mark->text = thinkingShown ? THINKING_TEXT : "";
    }
    const board::BoardManager* board = board::BoardManager::Instance;
    if (board) {
        const bool inBreak = board->InAdBreak();
        // The break is compared separately, so its start or end rewrites the text even without a
        // signal from the board.
        if (stale_ || inBreak != inBreak_) {
            stale_ = false;
            inBreak_ = inBreak;
            label->text = inBreak ? BREAK_TEXT : board::StatusText(*board);
        }
    }
    // Smaller where the line would run past its bar, or under the thinking mark.
    const float s = engine::UiScale(screen);
    const float inset = 16.0f * s;
    float room = label->ScreenRect(screen).size().x;
    // At scale 1 the mark takes 5.22 ems * 24 = 125 and the inset 16, so the line has about 141
    // less.
    if (thinkingShown) room -= (TextEms(THINKING_TEXT) * 24.0f) * s + inset;
    // Starts from FONT_SIZE each time, so the line regains its size once the mark is gone.
    label->fontSize = FitFontSize(label->text, FONT_SIZE, room, screen);
}

} // namespace ui
