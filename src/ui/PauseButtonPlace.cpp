#include "ui/PauseButtonPlace.h"

#include "platform/engine/Engine.h"
#include "ui/BoardLayout.h"

namespace ui {

void PauseButtonPlace::Place() {
    if (!button) return;
    const engine::Engine& e = gameObject()->engine();
    const glm::vec2 screen = e.screenSize();
    const float s = engine::UiScale(screen);
    // The corner is the safe area's (UIElement::ScreenRect), and so is the banner's.
    const engine::Rect safe = engine::SafeRect(screen, e.safeInsets());
    const float bannerLeft = safe.size().x - BANNER_WIDTH_DP * e.screenDensity();
    const bool besideBanner = (PANEL_MARGIN * 2.0f + PAUSE_BUTTON_SIZE) * s <= bannerLeft;
    glm::vec2 corner(PANEL_MARGIN);
    if (!besideBanner && screen.y > screen.x) corner.y += BANNER_BAND + STATUS_HEIGHT;
    button->offset = corner;
    const float barWidth = PAUSE_BUTTON_SIZE * 0.14f;
    const float barHeight = PAUSE_BUTTON_SIZE * 0.42f;
    for (int i = 0; i < 2; ++i) {
        if (!bars[i]) continue;
        bars[i]->size = { barWidth, barHeight };
        bars[i]->offset = corner
            + glm::vec2(PAUSE_BUTTON_SIZE * (i == 0 ? 0.32f : 0.54f), PAUSE_BUTTON_SIZE * 0.29f);
    }
}

} // namespace ui
