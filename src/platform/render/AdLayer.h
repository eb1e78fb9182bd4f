#pragma once
// Draws the ad network's ads over everything else: each banner view that shows an ad as a light
// rectangle marked "Ad", and the full-screen ad that is up as an opaque page with the creative's
// card, the countdown and then the close button. The host hands DrawAds to the renderer as its
// overlay; where things sit comes from the network's layout, which also places the presses.
#include "platform/engine/Engine.h"
#include "platform/render/ScreenPainter.h"

namespace render {

void DrawAds(ScreenPainter& painter, const engine::Engine& engine);

} // namespace render
