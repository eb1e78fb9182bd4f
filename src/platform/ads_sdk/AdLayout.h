#pragma once
// Where the network's ads sit on a screen of `screen` pixels with `density` pixels per dp; the
// drawing and the press handling share it, so a press lands where the player sees the button.
#include "platform/ads_sdk/AdTypes.h"
#include "platform/engine/UI.h"

#include <glm/glm.hpp>

namespace ads_sdk {

// A banner's rectangle: its dp size times the density, at its position, inside the screen's
// safe area (the part `safe` leaves free of a notch and rounded corners).
engine::Rect BannerRect(AdSize size, AdPosition position, glm::vec2 screen, float density,
    const engine::Insets& safe = {});

// A full-screen ad covers the whole screen; its close button (and the countdown before it) sits
// in the top-right corner of the safe area, and the creative's card in the middle of it with its
// call-to-action button ("Learn more") at the card's foot, the one part of the ad a press clicks.
struct FullScreenLayout {
    engine::Rect screen;
    engine::Rect closeButton;
    engine::Rect card;
    engine::Rect callToAction;
};
FullScreenLayout LayoutFullScreen(glm::vec2 screen, float density, const engine::Insets& safe = {});

} // namespace ads_sdk
