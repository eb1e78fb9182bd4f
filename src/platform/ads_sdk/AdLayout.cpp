/*
 * Computes where a banner and the parts of a full-screen ad go, in pixels with y growing
 * downwards. Both functions turn density-independent sizes into pixels, lay things out in a safe
 * area taken to start at (0, 0), and finally shift the result by that area's real corner.
 */
#include "platform/ads_sdk/AdLayout.h"

#include <algorithm>

namespace ads_sdk {

namespace {
constexpr float CLOSE_DP = 44.0f;
constexpr float CLOSE_MARGIN_DP = 12.0f;
constexpr float CARD_MARGIN_DP = 24.0f;
constexpr float CARD_MAX_DP = 480.0f;
}

engine::Rect BannerRect(AdSize size, AdPosition position, glm::vec2 fullScreen, float density,
    const engine::Insets& safe) {
    // Placed on the safe area as if it were the screen, then moved onto it.
    const engine::Rect area = engine::SafeRect(fullScreen, safe);
    const glm::vec2 screen = area.size();
    // An ad larger than the safe area is cut to it, so no offset below turns negative. A 320 by 50
    // banner at density 2 in a 1080 by 1920 area is 640 by 100, and at the bottom its min is (220,
    // 1820).
    const glm::vec2 extent = glm::min(
        glm::vec2(static_cast<float>(size.width), static_cast<float>(size.height)) * density,
        screen);
    // Centred on both axes to begin with; Top and Bottom then change only y, and Center keeps it
    // as it is.
    glm::vec2 min { (screen.x - extent.x) * 0.5f, (screen.y - extent.y) * 0.5f };
    switch (position) {
    case AdPosition::Top:
        min.y = 0.0f;
        break;
    case AdPosition::Bottom:
        min.y = screen.y - extent.y;
        break;
    case AdPosition::TopLeft:
        min = { 0.0f, 0.0f };
        break;
    case AdPosition::TopRight:
        min = { screen.x - extent.x, 0.0f };
        break;
    case AdPosition::BottomLeft:
        min = { 0.0f, screen.y - extent.y };
        break;
    case AdPosition::BottomRight:
        min = screen - extent;
        break;
    case AdPosition::Center:
        break;
    }
    min += area.min;
    return { min, min + extent };
}

FullScreenLayout LayoutFullScreen(glm::vec2 fullScreen, float density, const engine::Insets& safe) {
    // The button and the card are placed on the safe area as if it were the screen.
    const engine::Rect area = engine::SafeRect(fullScreen, safe);
    const glm::vec2 screen = area.size();
    FullScreenLayout layout;
    const float side = CLOSE_DP * density, margin = CLOSE_MARGIN_DP * density;
    layout.closeButton
        = { { screen.x - margin - side, margin }, { screen.x - margin, margin + side } };
    // The card's space begins below the close button with a margin above and below it: 12 + 44 +
    // 12 = 68 at density 1.
    const float top = margin * 2.0f + side;
    const float width = std::min(screen.x - 2.0f * CARD_MARGIN_DP * density, CARD_MAX_DP * density);
    // The card is 1.2 times as high as wide unless the space is too low. In a 400 by 800 area at
    // density 1 the width is 352 and the height min(708, 422.4) = 422.4.
    const float height = std::min(screen.y - top - CARD_MARGIN_DP * density, width * 1.2f);
    const glm::vec2 centre { screen.x * 0.5f, top + (screen.y - top) * 0.5f };
    layout.card
        = { centre - glm::vec2(width, height) * 0.5f, centre + glm::vec2(width, height) * 0.5f };
    // The button spans 6% to 94% of the card's width and 80% to 93% of its height.
    layout.callToAction = { layout.card.min + glm::vec2(0.06f * width, 0.8f * height),
        { layout.card.max.x - 0.06f * width, layout.card.min.y + 0.93f * height } };
    for (engine::Rect* r : { &layout.closeButton, &layout.card, &layout.callToAction }) {
        r->min += area.min;
        r->max += area.min;
    }
    // Set after the shift, since the backdrop covers the full screen, outside the safe area too.
    layout.screen = { { 0.0f, 0.0f }, fullScreen };
    return layout;
}

} // namespace ads_sdk
