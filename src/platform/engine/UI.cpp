/*
 * Turns reference-unit layout into pixel rectangles and finds the element under a point.
 * ScreenRect combines UiScale and SafeRect for one element; HitTest and ScrollTest walk the
 * engine's objects backwards and return at the first element that settles the answer.
 */
#include "platform/engine/UI.h"

#include "platform/engine/Engine.h"

#include <algorithm>

namespace engine {

float UiScale(glm::vec2 screen, float density) {
    const float bySize = std::min(screen.x, screen.y) / 720.0f;
    const float byDensity = MIN_DP_PER_UNIT * std::max(density, 0.0f);
    const float fits = std::min(screen.x / FIT_WIDTH, screen.y / FIT_HEIGHT);
    // On 1080 x 2400 pixels at density 3, bySize is 1.5, byDensity 2.1 and fits 2.16, so the
    // result is 2.1. The tiny floor keeps the scale positive on a zero-sized screen.
    return std::max(std::min(std::max(bySize, byDensity), fits), 1e-3f);
}

float UiScale(glm::vec2 screen) {
    return UiScale(screen, Engine::HasCurrent() ? Engine::Current().screenDensity() : 1.0f);
}

Rect SafeRect(glm::vec2 screen, const Insets& safe) {
    glm::vec2 min { std::max(safe.left, 0.0f), std::max(safe.top, 0.0f) };
    glm::vec2 max { screen.x - std::max(safe.right, 0.0f), screen.y - std::max(safe.bottom, 0.0f) };
    // Oversized insets cannot turn the rectangle inside out: at width 100 with left 80 and right
    // 40, max.x starts at 60 and is raised to 81.
    min = glm::min(min, glm::max(screen - 1.0f, glm::vec2(0.0f)));
    max = glm::max(max, min + 1.0f);
    return { min, max };
}

Rect UIElement::ScreenRect(glm::vec2 screen) const {
    if (fullScreen) return Rect { glm::vec2(0.0f), screen };
    const float s
        = gameObject() ? UiScale(screen, gameObject()->engine().screenDensity()) : UiScale(screen);
    const Rect area = gameObject() ? SafeRect(screen, gameObject()->engine().safeInsets())
                                   : Rect { glm::vec2(0.0f), screen };
    glm::vec2 scaled = size * s;
    glm::vec2 min = area.min + anchor * area.size() + offset * s - pivot * scaled;
    return Rect { min, min + scaled };
}

bool UIElement::visible() const {
    return gameObject() && gameObject()->activeInHierarchy();
}

UIElement* HitTest(Engine& engine, glm::vec2 point) {
    auto& objects = engine.objects();
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        GameObject* o = it->get();
        if (!o->activeInHierarchy()) continue;
        auto* e = o->GetComponent<UIElement>();
        if (!e || !e->BlocksPress()) continue;
        if (e->ScreenRect(engine.screenSize()).Contains(point)) return e;
    }
    return nullptr;
}

UIPanel* ScrollTest(Engine& engine, glm::vec2 point) {
    auto& objects = engine.objects();
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        GameObject* o = it->get();
        if (!o->activeInHierarchy()) continue;
        auto* e = o->GetComponent<UIElement>();
        if (!e || !e->BlocksPress() || !e->ScreenRect(engine.screenSize()).Contains(point))
            continue;
        auto* panel = ComponentCast<UIPanel>(e);
        if (panel && panel->scrolls) return panel;
        // A button, or a panel with blocksScroll, ends the search; any other panel is passed
        // through to what lies beneath.
        if (!panel || panel->blocksScroll) return nullptr;
    }
    return nullptr;
}

} // namespace engine
