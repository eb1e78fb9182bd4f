/*
 * Paints the test network's ads from its current state on each call and keeps nothing between
 * calls. DrawAds asks the network what is showing and the shared layout functions where it
 * belongs, then Banner and FullScreen build each ad from rounded rectangles and text. Later shapes
 * cover earlier ones, so the order of the calls is the stacking order. Fixed sizes are multiplied
 * by the screen density.
 */
#include "platform/render/AdLayer.h"

#include "platform/ads_sdk/AdLayout.h"
#include "platform/ads_sdk/AdNetwork.h"

#include <cmath>
#include <string>

namespace render {

namespace {

using namespace adpalette;

engine::Rect Inset(const engine::Rect& r, float by) {
    return { r.min + by, r.max - by };
}

// The yellow "Ad" mark every ad carries, with its top-left corner at `at`.
void Badge(ScreenPainter& painter, glm::vec2 at, float density) {
    const engine::Rect badge { at, at + glm::vec2(26.0f, 18.0f) * density };
    painter.RoundedRect(badge, BADGE, 3.0f * density);
    painter.Text("Ad", badge, 13.0f * density, INK, Align::Center, FontStyle::Bold);
}

void Banner(ScreenPainter& painter, const engine::Rect& rect, float density) {
    painter.RoundedRect(rect, BANNER_EDGE, 0.0f);
    // The edge colour fills the whole rectangle first, and the smaller face on top leaves it
    // visible as a thin border.
    const engine::Rect face = Inset(rect, 1.0f * density);
    painter.RoundedRect(face, BANNER_FACE, 0.0f);
    const float h = face.size().y;
    // Centres the 18-unit-high badge: with a face 48 high at density 1 it starts (48 - 18) / 2 =
    // 15 below the top.
    Badge(painter, face.min + glm::vec2(6.0f * density, (h - 18.0f * density) * 0.5f), density);
    const engine::Rect text { { face.min.x + 40.0f * density, face.min.y },
        { face.max.x - 8.0f * density, face.max.y } };
    painter.Text("Test ad: chess3d", text, 16.0f * density, INK, Align::Left, FontStyle::Bold);
}

void FullScreen(ScreenPainter& painter, const ads_sdk::ShownAd& ad, glm::vec2 screen, float density,
    const engine::Insets& safe) {
    const ads_sdk::FullScreenLayout layout = ads_sdk::LayoutFullScreen(screen, density, safe);
    painter.RoundedRect(layout.screen, PAGE, 0.0f);
    Badge(painter,
        glm::vec2(safe.left, safe.top) + glm::vec2(12.0f, 12.0f) * density
            + glm::vec2(0.0f, 13.0f * density),
        density);

    const engine::Rect& card = layout.card;
    // The card's shadow: translucent black moved 6 units down, painted before the card so that the
    // card covers most of it.
    painter.RoundedRect(
        { card.min + glm::vec2(0.0f, 6.0f * density), card.max + glm::vec2(0.0f, 6.0f * density) },
        { 0.0f, 0.0f, 0.0f, 0.35f }, 18.0f * density, 10.0f * density);
    painter.RoundedRect(card, CARD, 18.0f * density);
    const float w = card.size().x, h = card.size().y;
    // Gives a strip of the card between two fractions of its height, inset by 6% of the width on
    // both sides. On a card 400 high, row(0.06, 0.5) runs from 24 to 200 below its top.
    auto row = [&](float from, float to) {
        return engine::Rect { { card.min.x + 0.06f * w, card.min.y + from * h },
            { card.max.x - 0.06f * w, card.min.y + to * h } };
    };
    const engine::Rect art = row(0.06f, 0.5f);
    painter.RoundedRect(art, ACCENT, 12.0f * density);
    painter.Text("Test ad", art, std::min(art.size().y * 0.3f, 48.0f * density), WHITE,
        Align::Center, FontStyle::Bold);
    painter.Text(ads_sdk::FormatName(ad.format), row(0.55f, 0.65f), 22.0f * density, INK,
        Align::Center, FontStyle::Bold);
    const bool rewarded = ad.format == ads_sdk::AdFormat::Rewarded
        || ad.format == ads_sdk::AdFormat::RewardedInterstitial;
    // A rewarded ad's note changes at the moment the ad becomes closable; the other formats show
    // the same note throughout.
    const std::string note = !rewarded ? "Served by the chess3d test network"
        : ad.closable()                ? "Reward earned"
                                       : "Watch to the end for a reward";
    painter.Text(note, row(0.66f, 0.76f), 16.0f * density, INK, Align::Center);
    const engine::Rect& cta = layout.callToAction;
    painter.RoundedRect(cta, ACCENT, cta.size().y * 0.5f);
    painter.Text("Learn more", cta, 18.0f * density, WHITE, Align::Center, FontStyle::Bold);

    // The countdown, then the close button in its place.
    const engine::Rect& close = layout.closeButton;
    const float radius = close.size().x * 0.5f;
    painter.RoundedRect(close, { 0.0f, 0.0f, 0.0f, 0.55f }, radius);
    // The inset disc leaves a ring of the darker one around it, and turns from dark to white once
    // the ad can be closed.
    painter.RoundedRect(Inset(close, 2.0f * density),
        ad.closable() ? WHITE : glm::vec4(0.2f, 0.24f, 0.28f, 1.0f), radius);
    // Rounds up, so 4.2 s left shows 5 and the last second shows 1, not 0.
    const std::string mark = ad.closable()
        ? "\xC3\x97" // multiplication sign
        : std::to_string(static_cast<int>(std::ceil(ad.secondsUntilClosable)));
    painter.Text(mark, close, (ad.closable() ? 30.0f : 20.0f) * density,
        ad.closable() ? INK : WHITE, Align::Center, FontStyle::Bold);
}

} // namespace

void DrawAds(ScreenPainter& painter, const engine::Engine& engine) {
    const ads_sdk::Network& network = ads_sdk::Network::Get();
    const glm::vec2 screen = engine.screenSize();
    const float density = engine.screenDensity();
    for (const ads_sdk::ShownBanner& banner : network.Banners())
        Banner(painter,
            ads_sdk::BannerRect(banner.size, banner.position, screen, density, engine.safeInsets()),
            density);
    // Painted after the banners so that its opaque page covers them.
    if (auto ad = network.FullScreen())
        FullScreen(painter, *ad, screen, density, engine.safeInsets());
}

} // namespace render
