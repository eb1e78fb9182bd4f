/*
 * Puts the pause button where LayoutBoardScreen says and draws its two bars over it, scaled to the
 * screen; without a button the bars stay untouched.
 */
#include "ui/PauseButtonPlace.h"

#include "platform/engine/Engine.h"
#include "ui/BoardLayout.h"

namespace ui {

void PauseButtonPlace::Place() {
    engine::UIButton* b = button.get();
    if (!b) return;
    const engine::Engine& e = gameObject()->engine();
    const glm::vec2 screen = e.screenSize();
    const float s = engine::UiScale(screen);
    const engine::Rect place = LayoutBoardScreen(screen, e.safeInsets()).pauseButton;
    PlaceAt(*b, place, screen);
    const float barWidth = PAUSE_BUTTON_SIZE * 0.14f * s;
    const float barHeight = PAUSE_BUTTON_SIZE * 0.42f * s;
    for (int i = 0; i < 2; ++i) {
        engine::UIPanel* bar = bars[i].get();
        if (!bar) continue;
        // Across the button the bars span 0.32 to 0.46 and 0.54 to 0.68, and 0.29 to 0.71 down it,
        // so the pair is centred.
        const glm::vec2 min = place.min
            + glm::vec2(PAUSE_BUTTON_SIZE * (i == 0 ? 0.32f : 0.54f), PAUSE_BUTTON_SIZE * 0.29f)
                * s;
        PlaceAt(*bar, { min, min + glm::vec2(barWidth, barHeight) }, screen);
    }
}

} // namespace ui
