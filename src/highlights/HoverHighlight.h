#pragma once
// The square under the mouse, marked by a faint outline of its own under the highlight tiles,
// so a player sees which square a click would act on. It follows the board manager's selection
// of the same frame and shows only for a mouse (a finger hides what it points at), on white's
// turn while the game clock runs.
//
// Start() (scene start) makes the outline from OutlinePrefab, hidden. Update() (every frame,
// after the board manager's) moves it to the hovered square or hides it.
#include "platform/engine/Engine.h"

#include <array>
#include <cstdint>
#include <optional>

namespace highlights {

class HoverHighlight : public engine::Component {
public:
    ENGINE_COMPONENT(HoverHighlight, engine::Component)
    engine::Template OutlinePrefab;

    void Start() override;
    void Update() override;

    // The square outlined now, if any.
    std::optional<std::array<int32_t, 2>> Shown() const { return shown_; }

private:
    engine::Weak<engine::GameObject> outline_;
    std::optional<std::array<int32_t, 2>> shown_;
};

} // namespace highlights
