#include "ui/BoardLayout.h"

#include "platform/engine/Engine.h"

#include <algorithm>

namespace ui {

BoardLayout LayoutBoardScreen(glm::vec2 fullScreen, const engine::Insets& safe) {
    // Laid out on the safe area as if it were the screen, at the whole screen's UI scale, then
    // moved onto it.
    const engine::Rect area = engine::SafeRect(fullScreen, safe);
    const glm::vec2 screen = area.size();
    BoardLayout layout;
    const float s = engine::UiScale(fullScreen);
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
        // Over the foot of the board's part, which the view leaves to the table.
        const float rowBottom = panelTop - margin;
        layout.buttonRow
            = { { margin, rowBottom - PAUSE_BUTTON_SIZE * s }, { screen.x - margin, rowBottom } };
    } else {
        // The status line sits left of the banner in the same band.
        const float band = std::max(BANNER_BAND * 0.72f, STATUS_HEIGHT + margin) * s;
        layout.topBand = { { 0.0f, 0.0f }, { screen.x, band } };
        // Beside the banner: what the safe area takes off the sides comes off the status line,
        // which the banner's corner moves toward.
        const float statusWidth = std::min(
            620.0f * s, std::max(screen.x * 0.5f - safe.left - safe.right, screen.x * 0.25f));
        // It starts right of the pause button in the top-left corner.
        const float left = (PAUSE_BUTTON_SIZE + 2.0f * PANEL_MARGIN) * s;
        layout.statusBar = { { left, margin }, { left + statusWidth, band - margin * 0.5f } };
        const float panelLeft = screen.x - SIDE_PANEL_WIDTH * s;
        // The button row tops the panel; the move list follows under it.
        const float rowBottom = band + PAUSE_BUTTON_SIZE * s;
        layout.buttonRow = { { panelLeft, band }, { screen.x - margin, rowBottom } };
        layout.sidePanel
            = { { panelLeft, rowBottom + margin }, { screen.x - margin, screen.y - margin } };
        layout.board = { { 0.0f, band }, { panelLeft, screen.y } };
    }
    for (engine::Rect* r : { &layout.topBand, &layout.statusBar, &layout.sidePanel,
             &layout.buttonRow, &layout.board }) {
        r->min += area.min;
        r->max += area.min;
    }
    return layout;
}

BoardButtonRects PlaceBoardButtons(glm::vec2 screen, const engine::Insets& safe) {
    const BoardLayout layout = LayoutBoardScreen(screen, safe);
    const float s = engine::UiScale(screen);
    const float margin = PANEL_MARGIN * s;
    const engine::Rect row = layout.buttonRow;
    const float reset = layout.portrait ? (RESET_BUTTON_WIDTH + PANEL_MARGIN) * s : 0.0f;
    const float space = row.size().x - reset - margin;
    const float share = std::min(s, space / (UNDO_BUTTON_WIDTH + HINT_BUTTON_WIDTH));
    const float undoWidth = UNDO_BUTTON_WIDTH * share;
    const float hintWidth = HINT_BUTTON_WIDTH * share;
    BoardButtonRects rects;
    rects.hint = { { row.max.x - hintWidth, row.min.y }, row.max };
    const float undoRight = rects.hint.min.x - margin;
    rects.undo = { { undoRight - undoWidth, row.min.y }, { undoRight, row.max.y } };
    return rects;
}

void PlaceAt(engine::UIElement& element, const engine::Rect& pixels, glm::vec2 screen) {
    const float s = engine::UiScale(screen);
    // Offsets count from the safe area's corner (UIElement::ScreenRect).
    const engine::GameObject* object = element.gameObject();
    const glm::vec2 origin
        = object ? engine::SafeRect(screen, object->engine().safeInsets()).min : glm::vec2(0.0f);
    element.fullScreen = false;
    element.anchor = { 0.0f, 0.0f };
    element.pivot = { 0.0f, 0.0f };
    element.offset = (pixels.min - origin) / s;
    element.size = pixels.size() / s;
}

} // namespace ui
