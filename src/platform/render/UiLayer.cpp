/*
 * Draws the engine's UI elements once per call by walking its objects in their stored order and
 * handing rectangles and text to the painter. An element supplies its own screen rectangle, while
 * corner radii, font sizes and shadow distances are multiplied here by one scale taken from the
 * screen size. Nothing is kept between calls.
 */
#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"
#include "platform/render/Renderer.h"

namespace render {

namespace {

Align ToAlign(engine::TextAlign a) {
    switch (a) {
    case engine::TextAlign::Left:
        return Align::Left;
    case engine::TextAlign::Right:
        return Align::Right;
    case engine::TextAlign::Center:
        break;
    }
    // Center leaves the switch to arrive here, so a value outside the enum is centred too.
    return Align::Center;
}

engine::Rect Shifted(engine::Rect r, glm::vec2 by) {
    return { r.min + by, r.max + by };
}

// A raised button: a soft drop shadow under a flat face. Pressed, the face sinks onto a
// tighter shadow and the label moves down with it; hovered, the face lightens (hoverColor).
void DrawButton(
    const engine::UIButton& b, const engine::Rect& rect, float scale, ScreenPainter& painter) {
    float radius = b.cornerRadius * scale;
    glm::vec2 sink(0.0f, b.pressed ? 2.0f * scale : 0.0f);
    float shadowDrop = b.pressed ? 1.0f * scale : 4.0f * scale;
    float shadowBlur = b.pressed ? 2.0f * scale : 6.0f * scale;
    // At scale 1 the shadow lies 4 below the resting face. Pressed, it moves by 1 + 2 = 3 while
    // the face moves by 2, leaving 1 between them.
    painter.RoundedRect(Shifted(rect, glm::vec2(0.0f, shadowDrop) + sink),
        { 0.0f, 0.0f, 0.0f, 0.35f }, radius, shadowBlur);
    // Pressed is tested first, so it wins over hovered.
    glm::vec4 face = b.pressed ? b.pressedColor : b.hovered ? b.hoverColor : b.color;
    engine::Rect faceRect = Shifted(rect, sink);
    painter.RoundedRect(faceRect, face, radius);
    painter.Text(
        b.label, faceRect, b.fontSize * scale, b.textColor, Align::Center, FontStyle::Bold);
}

} // namespace

void DrawUi(const engine::Engine& engine, ScreenPainter& painter) {
    glm::vec2 screen = engine.screenSize();
    float scale = engine::UiScale(screen);
    for (const auto& object : engine.objects()) {
        if (object->destroyed() || !object->activeInHierarchy()) continue;
        for (const auto& component : object->components()) {
            auto* element = engine::ComponentCast<engine::UIElement>(component.get());
            // Components that are not UI elements are passed over; an element of none of the three
            // kinds below draws nothing.
            if (!element) continue;
            engine::Rect rect = element->ScreenRect(screen);
            if (auto* button = engine::ComponentCast<engine::UIButton>(element)) {
                DrawButton(*button, rect, scale, painter);
            } else if (auto* panel = engine::ComponentCast<engine::UIPanel>(element)) {
                painter.RoundedRect(rect, panel->color, panel->cornerRadius * scale);
            } else if (auto* text = engine::ComponentCast<engine::UIText>(element)) {
                painter.Text(
                    text->text, rect, text->fontSize * scale, text->color, ToAlign(text->align));
            }
        }
    }
}

} // namespace render
