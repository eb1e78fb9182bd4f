#pragma once
// The UI model: panels, texts and buttons laid out in screen space with anchors.
//
// Layout is in reference units: one unit is one pixel on a screen whose short side is 720
// pixels, scaled with the short side (UiScale), but never below MIN_DP_PER_UNIT
// density-independent pixels, so that a button of 70 units is a thumb's 48 dp and a text of 24
// units 16 dp on a phone's small, dense screen; unless that would make a column of FIT_WIDTH or
// a card of FIT_HEIGHT units overflow the screen. An element's rectangle is
//   anchor * screen + offset * uiScale - pivot * size * uiScale
// with anchor and pivot in 0..1 (origin top-left, y down), where screen is the engine's safe
// area (Engine::safeInsets) and the origin its top-left corner. Elements draw in creation order
// (later on top) and are visible while their object is active in the hierarchy. A press lands
// on the topmost visible button or blocking panel under it, which takes it from the game.
#include "platform/engine/Component.h"
#include "platform/engine/Signal.h"

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace engine {

class Engine;

struct Rect {
    glm::vec2 min;
    glm::vec2 max;
    bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y;
    }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    glm::vec2 size() const { return max - min; }
};

// The edges of the screen, in pixels, that a notch, rounded corners or the system's bars cover:
// what the game must show or take presses on stays inside them.
struct Insets {
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float left = 0.0f;
    bool operator==(const Insets&) const = default;
};
// The part of a `screen` that `safe` leaves free (never less than a point).
Rect SafeRect(glm::vec2 screen, const Insets& safe);

constexpr float MIN_DP_PER_UNIT = 0.7f;
constexpr float FIT_WIDTH = 500.0f;
constexpr float FIT_HEIGHT = 560.0f;

// Screen pixels per reference unit on a screen of `screen` pixels with `density` pixels per dp.
float UiScale(glm::vec2 screen, float density);
// The same for the screen density of the current engine (1 without one).
float UiScale(glm::vec2 screen);

enum class TextAlign { Left, Center, Right };

class UIElement : public Component {
public:
    ENGINE_COMPONENT(UIElement, Component)
    glm::vec2 anchor { 0.5f, 0.5f };
    glm::vec2 pivot { 0.5f, 0.5f };
    glm::vec2 offset { 0.0f };
    glm::vec2 size { 100.0f, 40.0f };
    // Stretches over the whole screen, safe area or not (anchor and size ignored).
    bool fullScreen = false;

    Rect ScreenRect(glm::vec2 screen) const;
    bool visible() const;
    // Whether a press on it is taken from the game.
    virtual bool BlocksPress() const { return false; }
};

class UIPanel : public UIElement {
public:
    ENGINE_COMPONENT(UIPanel, UIElement)
    glm::vec4 color { 0.05f, 0.06f, 0.08f, 0.85f };
    float cornerRadius = 12.0f;
    bool blocksInput = true;
    bool BlocksPress() const override { return scrolls || blocksInput; }
    // A panel that scrolls takes the wheel over it and a press on it, whose drag then scrolls it
    // (neither reaches the game); the engine writes what was asked for in each frame, for its
    // owner to read in its Update.
    bool scrolls = false;
    float wheelSteps = 0.0f; // notches turned away from the player: toward the list's top
    float dragPixels = 0.0f; // how far the press held on it moved down the screen
    // Whether it hides a panel that scrolls under it from the wheel: a see-through panel that
    // only keeps presses from the board lets the wheel pass.
    bool blocksScroll = true;
};

class UIText : public UIElement {
public:
    ENGINE_COMPONENT(UIText, UIElement)
    std::string text;
    float fontSize = 28.0f; // reference units
    glm::vec4 color { 1.0f, 1.0f, 1.0f, 1.0f };
    TextAlign align = TextAlign::Center;
};

class UIButton : public UIElement {
public:
    ENGINE_COMPONENT(UIButton, UIElement)
    std::string label;
    float fontSize = 26.0f;
    glm::vec4 color { 0.20f, 0.42f, 0.78f, 1.0f };
    glm::vec4 hoverColor { 0.27f, 0.52f, 0.92f, 1.0f };
    glm::vec4 pressedColor { 0.13f, 0.30f, 0.60f, 1.0f };
    glm::vec4 textColor { 1.0f, 1.0f, 1.0f, 1.0f };
    float cornerRadius = 10.0f;

    // A listener that lasts as long as the button.
    void AddListener(std::function<void()> listener) {
        clicked_.Connect(this, std::move(listener));
    }
    // (handler->*method)() on every click, for as long as handler lives (a button handler of a
    // component: MainMenu::PlayGame, say).
    template <class Handler> void AddListener(Handler* handler, void (Handler::*method)()) {
        clicked_.Connect(handler, method);
    }
    // Calls every listener in the order they were added.
    void Click() { clicked_.Emit(); }
    bool BlocksPress() const override { return true; }

    // Looks for the renderer, kept by the UI layer each frame: hovered while the pointer is over
    // it (a finger only while it touches), pressed while a press is held on it; both end when
    // the press lifts or the pointer leaves the window.
    bool hovered = false;
    bool pressed = false;

private:
    Signal<> clicked_;
};

// The topmost visible element under `point` that takes presses, or nullptr.
UIElement* HitTest(Engine& engine, glm::vec2 point);
// The panel that scrolls under `point`, unless an element that takes presses lies over it there.
UIPanel* ScrollTest(Engine& engine, glm::vec2 point);

} // namespace engine
