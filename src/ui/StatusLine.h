#pragma once
// The status line over the board: whose turn it is, "Check" when that side is in check, the move
// number, and how the game ended. It lives in the top band of the board screen, clear of the
// squares and of the banner.
//
// Update() (every frame, after the board manager's): follows the screen's size and rewrites the
// text when the position has changed.
#include "platform/engine/Component.h"
#include "platform/engine/UI.h"
#include "platform/engine/Weak.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>

namespace ui {

class StatusLine : public engine::Component {
public:
    // The bar and its text, assigned in the scene.
    engine::Weak<engine::UIPanel> bar;
    engine::Weak<engine::UIText> text;

    void Update() override;

private:
    glm::vec2 laidOutFor_ { 0.0f };
    std::optional<uint64_t> shownVersion_;
};

} // namespace ui
