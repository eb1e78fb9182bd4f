#include "ui/BoardLayout.h"

#include "platform/engine/Engine.h"
#include "ui/GameOverCard.h"
#include "ui/PgnOffer.h"

#include <algorithm>

namespace ui {

BoardLayout LayoutBoardScreen(glm::vec2 fullScreen, const engine::Insets& safe) {
    // Laid out on the safe area as if it were the screen, at the whole screen's UI scale, then
    // moved onto it.
    const engine::Rect area = engine::SafeRect(fullScreen, safe);
    const glm::vec2 screen = area.size();
    BoardLayout layout;
    const float s = engine::UiScale(fullScreen);
    const float density
        = engine::Engine::HasCurrent() ? engine::Engine::Current().screenDensity() : 1.0f;
    const float banner = BANNER_HEIGHT_DP * density;
    const float margin = PANEL_MARGIN * s;
    const float pause = PAUSE_BUTTON_SIZE * s;
    layout.portrait = screen.y > screen.x;
    if (layout.portrait) {
        // The banner's row, then the status line's. The pause button keeps to the top-left
        // corner beside the banner, or where the banner leaves it no room, starts the status
        // line's row.
        const bool besideBanner = pause + 2.0f * margin <= screen.x - BANNER_WIDTH_DP * density;
        const float bannerRow = besideBanner ? std::max(banner, pause + 2.0f * margin) : banner;
        const float statusRow = besideBanner ? STATUS_HEIGHT * s : pause + margin;
        const float band = bannerRow + statusRow;
        layout.topBand = { { 0.0f, 0.0f }, { screen.x, band } };
        if (besideBanner) {
            layout.pauseButton = { glm::vec2(margin), glm::vec2(margin + pause) };
            layout.statusBar
                = { { margin, bannerRow }, { screen.x - margin, band - margin * 0.5f } };
        } else {
            const float top = bannerRow + margin * 0.5f;
            layout.pauseButton = { { margin, top }, { margin + pause, top + pause } };
            const float middle = top + pause * 0.5f;
            const float half = (STATUS_HEIGHT * s - margin * 0.5f) * 0.5f;
            layout.statusBar = { { pause + 2.0f * margin, middle - half },
                { screen.x - margin, middle + half } };
        }
        const float panelTop = screen.y - BOTTOM_PANEL_HEIGHT * s;
        layout.sidePanel = { { margin, panelTop }, { screen.x - margin, screen.y - margin } };
        // A row of its own over the panel: the board's letters stay clear of it.
        const float rowBottom = panelTop - margin;
        const float rowTop = rowBottom - pause;
        layout.buttonRow = { { margin, rowTop }, { screen.x - margin, rowBottom } };
        layout.board = { { 0.0f, band }, { screen.x, rowTop - margin * 0.5f } };
        const glm::vec2 tab = glm::vec2(FOLDED_TAB_WIDTH, FOLDED_TAB_HEIGHT) * s;
        const glm::vec2 corner = layout.sidePanel.max;
        layout.foldedTab = { corner - tab, corner };
        layout.listBesideTab
            = { layout.sidePanel.min, { corner.x, layout.foldedTab.min.y - margin } };
    } else {
        // The status line sits left of the banner in the same band, as deep as the banner.
        const float band
            = std::max({ pause, (STATUS_HEIGHT + PANEL_MARGIN) * s, banner + margin * 0.5f });
        layout.topBand = { { 0.0f, 0.0f }, { screen.x, band } };
        layout.pauseButton = { glm::vec2(margin), glm::vec2(margin + pause) };
        // Beside the banner: what the safe area takes off the sides comes off the status line,
        // which the banner's corner moves toward.
        const float statusWidth = std::min(
            620.0f * s, std::max(screen.x * 0.5f - safe.left - safe.right, screen.x * 0.25f));
        // It starts right of the pause button in the top-left corner.
        const float left = pause + 2.0f * margin;
        layout.statusBar = { { left, margin }, { left + statusWidth, band - margin * 0.5f } };
        // The button row tops the panel; the move list follows under it. A panel too short for
        // the game-over card's buttons one above the other is wider, for two side by side: it
        // reaches over the table that the board, as high as its part of the screen, leaves
        // beside it, and where that is not enough, the board's part gives up the rest.
        const float rowBottom = band + pause;
        const float panelHeight = screen.y - rowBottom - 2.0f * margin;
        const bool shortPanel = panelHeight < GameOverCard::STACKED_HEIGHT * s;
        const float panelLeft
            = screen.x - (shortPanel ? SHORT_SIDE_PANEL_WIDTH : SIDE_PANEL_WIDTH) * s;
        const float besideBoard = screen.x - SIDE_PANEL_WIDTH * s;
        const float table = (besideBoard - BOARD_ASPECT * (screen.y - band)) * 0.5f;
        const float boardRight = std::clamp(panelLeft + table, panelLeft, besideBoard);
        layout.buttonRow = { { panelLeft, band }, { screen.x - margin, rowBottom } };
        layout.sidePanel
            = { { panelLeft, rowBottom + margin }, { screen.x - margin, screen.y - margin } };
        layout.board = { { 0.0f, band }, { boardRight, screen.y } };
        const glm::vec2 tab = glm::vec2(FOLDED_TAB_WIDTH, FOLDED_TAB_HEIGHT) * s;
        const glm::vec2 corner { layout.sidePanel.max.x, layout.sidePanel.min.y };
        layout.foldedTab = { { corner.x - tab.x, corner.y }, { corner.x, corner.y + tab.y } };
        layout.listBesideTab
            = { { layout.sidePanel.min.x, layout.foldedTab.max.y + margin }, layout.sidePanel.max };
    }
    for (engine::Rect* r :
        { &layout.topBand, &layout.statusBar, &layout.pauseButton, &layout.sidePanel,
            &layout.foldedTab, &layout.listBesideTab, &layout.buttonRow, &layout.board }) {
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

float FitFontSize(const std::string& text, float fontSize, float width, glm::vec2 screen) {
    const float s = engine::UiScale(screen);
    const float density
        = engine::Engine::HasCurrent() ? engine::Engine::Current().screenDensity() : 1.0f;
    const float least = std::min(fontSize, MIN_TEXT_DP * density / s);
    const float ems = TextEms(text);
    if (ems <= 0.0f) return fontSize;
    return std::clamp(width / (ems * s), least, fontSize);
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
