/*
 * Places both buttons and recolours them from the game's state on each Update, skipping a button
 * that is gone. Dimming changes only the colour; it does not disable the button.
 */
#include "ui/BoardButtons.h"

#include "board/Hints.h"
#include "board/Takeback.h"
#include "platform/engine/Engine.h"
#include "ui/BoardLayout.h"

namespace ui {

void BoardButtons::Update() {
    const glm::vec2 screen = gameObject()->engine().screenSize();
    const BoardButtonRects rects = PlaceBoardButtons(screen, gameObject()->engine().safeInsets());
    if (engine::UIButton* button = undo.get()) {
        PlaceAt(*button, rects.undo, screen);
        // Zero means not yet stored. The scene's colour is kept before the first dimming, so the
        // 0.45 never multiplies itself.
        if (undoColor_ == glm::vec4(0.0f)) undoColor_ = button->color;
        const board::Takeback* t = takeback.get();
        const bool can = t && t->CanUndo();
        button->color = can ? undoColor_ : undoColor_ * glm::vec4(1.0f, 1.0f, 1.0f, 0.45f);
    }
    if (engine::UIButton* button = hint.get()) {
        PlaceAt(*button, rects.hint, screen);
        if (hintColor_ == glm::vec4(0.0f)) hintColor_ = button->color;
        const board::Hints* h = hints.get();
        // Without a Hints object the button stays bright, whereas Undo without a Takeback is
        // dimmed.
        const bool can = !h || h->CanHint();
        button->color = can ? hintColor_ : hintColor_ * glm::vec4(1.0f, 1.0f, 1.0f, 0.45f);
    }
}

} // namespace ui
