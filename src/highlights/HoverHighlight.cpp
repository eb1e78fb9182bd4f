/*
 * Works out afresh in each frame which square the mouse is over and puts a single reusable outline
 * there, or hides it. Start() makes the outline object that Update() moves, and Shown() reports
 * the square chosen in the latest Update().
 */
#include "highlights/HoverHighlight.h"

#include "highlights/BoardHighlights.h"
#include "highlights/HighlightedBoard.h"
#include "rules/BoardGrid.h"

namespace highlights {

void HoverHighlight::Start() {
    engine::GameObject* object = gameObject()->engine().Instantiate(OutlinePrefab, glm::vec3(0.0f));
    object->SetParent(gameObject());
    object->SetActive(false);
    outline_ = object;
}

void HoverHighlight::Update() {
    const HighlightedBoard* board = HighlightedBoard::Live;
    engine::Engine& engine = gameObject()->engine();
    // Starting from nothing means that a condition failing below hides the outline in the same
    // frame.
    shown_.reset();
    if (board && board->WhiteToMove() && !engine.input().pointerIsTouch()
        && engine.timeScale() != 0.0f) {
        const auto [x, y] = board->Selection();
        // The selection is not clamped and is (-1, -1) without a square, so it is checked before
        // use.
        if (rules::BoardGrid::OnBoard(x, y)) shown_ = { x, y };
    }
    engine::GameObject* outline = outline_.get();
    if (!outline) return;
    outline->SetActive(shown_.has_value());
    if (shown_) {
        outline->SetPosition({ static_cast<float>((*shown_)[0]), BoardHighlights::TILE_HEIGHT,
            static_cast<float>((*shown_)[1]) });
    }
}

} // namespace highlights
