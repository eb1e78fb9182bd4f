#pragma once
// The status line over the board: whose turn it is, "Check" when that side is in check, the move
// number, and how the game ended (or, during the interstitial's break before a game, that it is
// about to begin); and a small "thinking..." mark while the computer searches. It
// lives in the top band of the board screen, clear of the squares and of the banner.
//
// Start() (scene start, after the board manager's) listens to the board. Update() (every frame,
// after the board manager's) follows the screen's size and rewrites the text once the board has
// changed.
#include "platform/engine/Component.h"
#include "platform/engine/UI.h"
#include "platform/engine/Weak.h"

#include <glm/glm.hpp>

namespace ui {

class StatusLine : public engine::Component {
public:
    ENGINE_COMPONENT(StatusLine, engine::Component)
    // The bar and its text, assigned in the scene.
    engine::Weak<engine::UIPanel> bar;
    engine::Weak<engine::UIText> text;
    // "thinking..." at the bar's right end while the computer searches off the frame.
    engine::Weak<engine::UIText> thinking;
    static constexpr const char* THINKING_TEXT = "thinking...";
    // In place of the turn while the board waits for an interstitial at the start of a game, so
    // that a tap the board does not take yet is no surprise.
    static constexpr const char* BREAK_TEXT = "Your game starts in a moment";
    // The text's size where it fits its bar; a long one is drawn smaller.
    static constexpr float FONT_SIZE = 28.0f;

    void Start() override;
    void Update() override;

private:
    glm::vec2 laidOutFor_ { 0.0f };
    bool stale_ = true; // the board changed since the text was written
    bool inBreak_ = false; // the text says the game has not begun
    engine::Insets laidOutInsets_;
    float laidOutDensity_ = 0.0f;
};

} // namespace ui
