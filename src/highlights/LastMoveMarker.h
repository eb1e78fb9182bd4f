#pragma once
// The last move on the board: a marker on its from square and one on its to square, for either
// side, so black's answer cannot be missed. It has a look of its own, lies under the highlight
// tiles on the same squares, and goes when the board is set up anew (FEN, EndGame).
//
// Start() (scene start, after the board manager's) makes the two markers from MarkerPrefab,
// hidden, and listens to the board. Update() (every frame, after the board manager's) moves them
// to the newest move of the live board once it has changed.
#include "highlights/HighlightedBoard.h"
#include "platform/engine/Engine.h"

#include <cstdint>
#include <optional>

namespace highlights {

class LastMoveMarker : public engine::Component {
public:
    ENGINE_COMPONENT(LastMoveMarker, engine::Component)
    // A flat marker a square in size, filled by the scene.
    engine::Template MarkerPrefab;

    void Start() override;
    void Update() override;

    using Squares = MoveSquares;
    // The squares marked now; nothing before the first move.
    std::optional<Squares> Marked() const { return marked_; }

private:
    engine::Weak<engine::GameObject> from_;
    engine::Weak<engine::GameObject> to_;
    std::optional<Squares> marked_;
    bool stale_ = true; // the board changed since the markers were placed
};

} // namespace highlights
