#pragma once
// Where the parts of the board screen go, so that nothing drawn over the board covers a square:
// a band along the top for the status line (left) and the banner (right); the move list, and the
// game-over card over it, in a panel beside the board in landscape and below it in portrait; a
// row of the board's buttons (reset view, Undo, Hint) at the foot of the board in portrait and
// over the panel in landscape; the board in what is left, all inside the screen's safe area.
// Rectangles are in screen pixels (origin top-left).
#include "platform/engine/UI.h"

#include <glm/glm.hpp>

namespace ui {

struct BoardLayout {
    bool portrait = false;
    engine::Rect topBand; // the status line and the banner
    engine::Rect statusBar; // inside topBand, clear of the banner
    engine::Rect sidePanel; // the move list and the game-over card
    engine::Rect buttonRow; // Undo and Hint at its right end (portrait: reset view at its left)
    engine::Rect board; // everything else: the board camera keeps the board inside it
};

// In reference units (see UI.h): the banner is 320 x 50 density-independent pixels, which on the
// narrowest phones takes nearly 100 units of height and most of an upright screen's width.
constexpr float BANNER_BAND = 100.0f;
constexpr float STATUS_HEIGHT = 56.0f;
constexpr float SIDE_PANEL_WIDTH = 330.0f; // landscape
constexpr float BOTTOM_PANEL_HEIGHT = 340.0f; // portrait
constexpr float PANEL_MARGIN = 12.0f;
// The pause button's side, in the top-left corner; the banner's width in dp.
constexpr float PAUSE_BUTTON_SIZE = 72.0f; // also the height of the button row
constexpr float BANNER_WIDTH_DP = 320.0f;

// On a screen of `screen` pixels whose edges `safe` covers: everything inside the safe area.
BoardLayout LayoutBoardScreen(glm::vec2 screen, const engine::Insets& safe = {});

// Undo and Hint in the button row, right-aligned; Hint is the wider, for the offer of an ad once
// no hint is left. Where the row is short of their widths they share what it has.
struct BoardButtonRects {
    engine::Rect undo;
    engine::Rect hint;
};
constexpr float RESET_BUTTON_WIDTH = 190.0f;
constexpr float UNDO_BUTTON_WIDTH = 120.0f;
constexpr float HINT_BUTTON_WIDTH = 200.0f;
BoardButtonRects PlaceBoardButtons(glm::vec2 screen, const engine::Insets& safe = {});

// Sets an element's anchor, pivot, offset and size so that it covers `pixels` on `screen`.
void PlaceAt(engine::UIElement& element, const engine::Rect& pixels, glm::vec2 screen);

} // namespace ui
