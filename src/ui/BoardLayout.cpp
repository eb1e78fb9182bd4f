#include "ui/BoardLayout.h"

#include <algorithm>

namespace ui {

BoardLayout LayoutBoardScreen(glm::vec2 screen) {
    BoardLayout layout;
    const float s = engine::UiScale(screen);
    const float margin = PANEL_MARGIN * s;
    layout.portrait = screen.y > screen.x;
    if (layout.portrait) {
        // The banner fills the top row; the status line gets a row of its own under it.
        const float band = (BANNER_BAND + STATUS_HEIGHT) * s;
        layout.topBand = { { 0.0f, 0.0f }, { screen.x, band } };
        layout.statusBar
            = { { margin, BANNER_BAND * s }, { screen.x - margin, band - margin * 0.5f } };
        const float panelTop = screen.y - BOTTOM_PANEL_HEIGHT * s;
        layout.sidePanel = { { margin, panelTop }, { screen.x - margin, screen.y - margin } };
        layout.board = { { 0.0f, band }, { screen.x, panelTop } };
    } else {
        // The status line sits left of the banner in the same band.
        const float band = std::max(BANNER_BAND * 0.72f, STATUS_HEIGHT + margin) * s;
        layout.topBand = { { 0.0f, 0.0f }, { screen.x, band } };
        const float statusWidth = std::min(620.0f * s, screen.x * 0.5f);
        // It starts right of the pause button in the top-left corner.
        const float left = (PAUSE_BUTTON_SIZE + 2.0f * PANEL_MARGIN) * s;
        layout.statusBar = { { left, margin }, { left + statusWidth, band - margin * 0.5f } };
        const float panelLeft = screen.x - SIDE_PANEL_WIDTH * s;
        layout.sidePanel = { { panelLeft, band }, { screen.x - margin, screen.y - margin } };
        layout.board = { { 0.0f, band }, { panelLeft, screen.y } };
    }
    return layout;
}

void PlaceAt(engine::UIElement& element, const engine::Rect& pixels, glm::vec2 screen) {
    const float s = engine::UiScale(screen);
    element.fullScreen = false;
    element.anchor = { 0.0f, 0.0f };
    element.pivot = { 0.0f, 0.0f };
    element.offset = pixels.min / s;
    element.size = pixels.size() / s;
}

} // namespace ui
