#pragma once
// Where the parts of the board screen go, so that nothing drawn over the board covers a square
// or its letters: a band along the top for the pause button and the status line (left) and the
// banner (right), upright the banner's row over the status line's (with the pause button beside
// the banner where there is room, else beside the status line); the move list, and the game-over
// card over it, in a panel beside the board in landscape and below it in portrait; a row of the
// board's buttons (reset view, Undo, Hint) between the board and the panel in portrait and over
// the panel in landscape; the board in what is left (a short landscape screen's panel reaches
// over the table beside the board), all inside the screen's safe area. Folded, the game-over
// card leaves a tab at the panel's outer corner, and the move list keeps to the rest of the
// panel. Rectangles are in screen pixels (origin top-left).
#include "platform/engine/UI.h"

#include <glm/glm.hpp>
#include <string>

namespace ui {

struct BoardLayout {
    bool portrait = false;
    engine::Rect topBand; // the status line and the banner
    engine::Rect statusBar; // inside topBand, clear of the banner
    engine::Rect pauseButton;
    engine::Rect sidePanel; // the move list and the game-over card
    engine::Rect foldedTab; // the folded card's tab: top right beside the board, bottom right below
    engine::Rect listBesideTab; // the side panel less the tab's row
    engine::Rect buttonRow; // Undo and Hint at its right end (portrait: reset view at its left)
    // Everything else: the board camera keeps the board inside it (a short landscape screen's
    // panel may lie over the table at its side).
    engine::Rect board;
};

// In reference units (see UI.h), but for the banner, 320 x 50 density-independent pixels, which
// takes most of an upright screen's width.
constexpr float STATUS_HEIGHT = 56.0f;
constexpr float BANNER_HEIGHT_DP = 50.0f;
constexpr float SIDE_PANEL_WIDTH = 330.0f; // landscape
constexpr float SHORT_SIDE_PANEL_WIDTH = 390.0f; // landscape, on a short screen, at most
// How much wider than high the board, its frame and letters show, at most, fitted to the
// height of a landscape screen's board part.
constexpr float BOARD_ASPECT = 1.5f;
constexpr float BOTTOM_PANEL_HEIGHT = 340.0f; // portrait
constexpr float PANEL_MARGIN = 12.0f;
// The pause button's side, in the top-left corner; the banner's width in dp.
constexpr float PAUSE_BUTTON_SIZE = 72.0f; // also the height of the button row
constexpr float BANNER_WIDTH_DP = 320.0f;
constexpr float FOLDED_TAB_WIDTH = 230.0f;
constexpr float FOLDED_TAB_HEIGHT = 70.0f;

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

// The size, at most `fontSize` reference units, at which `text` (about TextEms wide) fits
// `width` pixels on `screen`; never below 16 density-independent pixels, the least that reads.
constexpr float MIN_TEXT_DP = 16.0f;
float FitFontSize(const std::string& text, float fontSize, float width, glm::vec2 screen);

// Sets an element's anchor, pivot, offset and size so that it covers `pixels` on `screen`.
void PlaceAt(engine::UIElement& element, const engine::Rect& pixels, glm::vec2 screen);

} // namespace ui
