#pragma once
// Draws the ad network's ads over everything else: each banner view that shows an ad as a light
// rectangle marked "Ad", and the full-screen ad that is up as an opaque page with the creative's
// card, the countdown and then the close button. The host hands DrawAds to the renderer as its
// overlay; where things sit comes from the network's layout, which also places the presses.
#include "platform/engine/Engine.h"
#include "platform/render/ScreenPainter.h"

#include <glm/glm.hpp>

namespace render {

// The colours the ads are drawn in; the end-to-end checks look for them in the screenshots.
namespace adpalette {
inline constexpr glm::vec4 BANNER_FACE { 0.96f, 0.96f, 0.93f, 1.0f };
inline constexpr glm::vec4 BANNER_EDGE { 0.55f, 0.56f, 0.6f, 1.0f };
inline constexpr glm::vec4 BADGE { 0.98f, 0.73f, 0.05f, 1.0f };
inline constexpr glm::vec4 INK { 0.12f, 0.13f, 0.16f, 1.0f };
inline constexpr glm::vec4 PAGE { 0.04f, 0.22f, 0.3f, 1.0f };
inline constexpr glm::vec4 CARD { 0.97f, 0.97f, 0.95f, 1.0f };
inline constexpr glm::vec4 ACCENT { 0.1f, 0.55f, 0.68f, 1.0f };
inline constexpr glm::vec4 WHITE { 1.0f, 1.0f, 1.0f, 1.0f };
} // namespace adpalette

void DrawAds(ScreenPainter& painter, const engine::Engine& engine);

} // namespace render
