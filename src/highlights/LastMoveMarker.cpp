/*
 * Moves two marker objects to the squares of the newest move, but only after the board has
 * reported a change. The signal handler just raises stale_, and the next Update() reads the move
 * and places both markers, so several changes within a frame cost one placement.
 */
#include "highlights/LastMoveMarker.h"

#include "highlights/BoardHighlights.h"

namespace highlights {

void LastMoveMarker::Start() {
    engine::Engine& engine = gameObject()->engine();
    for (engine::Weak<engine::GameObject>* marker : { &from_, &to_ }) {
        engine::GameObject* object = engine.Instantiate(MarkerPrefab, glm::vec3(0.0f));
        object->SetParent(gameObject());
        object->SetActive(false);
        *marker = object;
    }
    if (const HighlightedBoard* board = HighlightedBoard::Live)
        board->Changed().Connect(this, [this] { stale_ = true; });
}

void LastMoveMarker::Update() {
    const HighlightedBoard* board = HighlightedBoard::Live;
    // stale_ stays raised while there is no live board, so the markers are placed once one
    // appears.
    if (!board || !stale_) return;
    stale_ = false;

    marked_ = board->LastMove();
    auto place = [&](engine::GameObject* marker, int32_t x, int32_t y) {
        if (!marker) return;
        marker->SetActive(marked_.has_value());
        if (marked_) {
            marker->SetPosition(
                { static_cast<float>(x), BoardHighlights::TILE_HEIGHT, static_cast<float>(y) });
        }
    };
    // The zeros are mere fillers: without a move, place() hides the marker and does not use the
    // coordinates.
    place(from_.get(), marked_ ? marked_->fromX : 0, marked_ ? marked_->fromY : 0);
    place(to_.get(), marked_ ? marked_->toX : 0, marked_ ? marked_->toY : 0);
}

} // namespace highlights
