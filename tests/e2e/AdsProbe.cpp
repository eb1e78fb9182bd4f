// The probe's checks of the ads the window draws: where the full-screen ad's close button is, and
// the pixels of the banner (up, then gone) and of a full-screen ad (counting down, closable, and
// closed by a press on its button). Places come from the network's own layout and colours from
// the ad layer's palette, at the screenshot's size and the density the script names.
#include "AdsProbe.h"

#include "platform/ads_sdk/AdLayout.h"
#include "platform/render/AdLayer.h"
#include "platform/render/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace {

using render::Image;
using render::Rgba;

int failures = 0;

void Check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAIL", what.c_str());
    if (!ok) ++failures;
}

Rgba ToRgba(glm::vec4 c) {
    auto channel = [](float v) {
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return { channel(c.x), channel(c.y), channel(c.z), 255 };
}

bool Near(Rgba a, Rgba b, int by = 4) {
    return std::abs(a.r - b.r) <= by && std::abs(a.g - b.g) <= by && std::abs(a.b - b.b) <= by;
}

std::optional<Image> Load(const std::filesystem::path& file) {
    auto read = render::ReadPng(file);
    if (auto* e = std::get_if<std::string>(&read)) {
        Check(false, *e);
        return std::nullopt;
    }
    return std::get<Image>(read);
}

// The share of the pixels of `rect` (clipped to the image) that `match` accepts.
double Share(const Image& image, const engine::Rect& rect, const std::function<bool(Rgba)>& match) {
    int seen = 0, matched = 0;
    for (int y = static_cast<int>(std::ceil(rect.min.y)); y < static_cast<int>(rect.max.y); ++y)
        for (int x = static_cast<int>(std::ceil(rect.min.x)); x < static_cast<int>(rect.max.x);
             ++x) {
            if (!image.Contains(x, y)) continue;
            ++seen;
            matched += match(image.At(x, y)) ? 1 : 0;
        }
    return seen ? static_cast<double>(matched) / seen : 0.0;
}

std::string Percent(double share) {
    return std::to_string(static_cast<int>(share * 100.0 + 0.5)) + "%";
}

std::function<bool(Rgba)> Is(glm::vec4 colour) {
    return [want = ToRgba(colour)](Rgba c) { return Near(c, want); };
}

glm::vec2 SizeOf(const Image& image) {
    return { image.width, image.height };
}

struct BannerParts {
    engine::Rect banner, plain, badge, beside;
};

// The banner at the top-right corner, its face right of its text (plain), the inside of its
// "Ad" badge, and a strip of the scene just left of it.
BannerParts LayOutBanner(glm::vec2 screen, float density) {
    const engine::Rect banner = ads_sdk::BannerRect(
        ads_sdk::AdSize::Banner(), ads_sdk::AdPosition::TopRight, screen, density);
    const float d = density, h = banner.size().y;
    return { banner,
        { { banner.min.x + 220.0f * d, banner.min.y + 6.0f * d }, banner.max - 6.0f * d },
        { { banner.min.x + 9.0f * d, banner.min.y + (h - 14.0f * d) * 0.5f },
            { banner.min.x + 31.0f * d, banner.min.y + (h + 14.0f * d) * 0.5f } },
        { { banner.min.x - 24.0f * d, banner.min.y }, { banner.min.x - 4.0f * d, banner.max.y } } };
}

void CheckBannerUp(const Image& shot, float density, const std::string& name) {
    const BannerParts parts = LayOutBanner(SizeOf(shot), density);
    const double face = Share(shot, parts.plain, Is(render::adpalette::BANNER_FACE));
    Check(face > 0.95,
        name + ": the banner's face fills its top-right rectangle (" + Percent(face) + ")");
    const double badge = Share(shot, parts.badge, Is(render::adpalette::BADGE));
    const double letters = Share(shot, parts.badge, [](Rgba c) { return c.r < 90 && c.g < 90; });
    Check(badge > 0.4 && letters > 0.05,
        name + ": the banner is marked Ad in yellow (" + Percent(badge) + " yellow, "
            + Percent(letters) + " letters)");
    const double ink = Share(shot,
        { { parts.banner.min.x + 40.0f * density, parts.banner.min.y },
            { parts.banner.min.x + 200.0f * density, parts.banner.max.y } },
        [](Rgba c) { return c.r < 90 && c.g < 90 && c.b < 90; });
    Check(ink > 0.03, name + ": the banner's text is drawn (" + Percent(ink) + " ink)");
    const double beside = Share(shot, parts.beside, Is(render::adpalette::BANNER_FACE));
    Check(beside < 0.05,
        name + ": left of the banner the scene shows (" + Percent(beside) + " banner face)");
}

void CheckBannerGone(const Image& shot, float density, const std::string& name) {
    const BannerParts parts = LayOutBanner(SizeOf(shot), density);
    const double face = Share(shot, parts.plain, Is(render::adpalette::BANNER_FACE));
    Check(face < 0.05, name + ": the banner has gone (" + Percent(face) + " banner face left)");
}

// A full-screen ad is up: its page hides the scene everywhere outside the card and the close
// button, the card shows, and the close button shows the countdown (dark) or the close mark
// (light).
void CheckFullScreen(const Image& shot, float density, bool closable, const std::string& name) {
    const glm::vec2 screen = SizeOf(shot);
    const ads_sdk::FullScreenLayout layout = ads_sdk::LayoutFullScreen(screen, density);
    const auto page = Is(render::adpalette::PAGE);
    // The page: a strip left of the card and one below the close button, from top to bottom.
    const double left = Share(shot,
        { { 0.0f, 60.0f * density }, { layout.card.min.x - 8.0f * density, screen.y } }, page);
    const double right = Share(shot,
        { { layout.card.max.x + 8.0f * density, layout.closeButton.max.y + 8.0f * density },
            screen },
        page);
    Check(left > 0.97 && right > 0.97,
        name + ": the ad's page covers the screen (" + Percent(left) + " left, " + Percent(right)
            + " right)");
    const engine::Rect cardEdge { layout.card.min + glm::vec2(4.0f, 20.0f) * density,
        { layout.card.min.x + 20.0f * density, layout.card.max.y - 20.0f * density } };
    const double card = Share(shot, cardEdge, Is(render::adpalette::CARD));
    Check(card > 0.95, name + ": the ad's card shows (" + Percent(card) + ")");
    const engine::Rect button { layout.closeButton.min + 6.0f * density,
        layout.closeButton.max - 6.0f * density };
    const double light
        = Share(shot, button, [](Rgba c) { return c.r > 230 && c.g > 230 && c.b > 230; });
    if (closable)
        Check(light > 0.5, name + ": the close button is up (" + Percent(light) + " light)");
    else
        Check(light < 0.3,
            name + ": the countdown shows in the close button's place (" + Percent(light)
                + " light)");
}

void CheckNoFullScreen(const Image& shot, float density, const std::string& name) {
    const glm::vec2 screen = SizeOf(shot);
    const ads_sdk::FullScreenLayout layout = ads_sdk::LayoutFullScreen(screen, density);
    const double page = Share(shot,
        { { 0.0f, 60.0f * density }, { layout.card.min.x - 8.0f * density, screen.y } },
        Is(render::adpalette::PAGE));
    Check(page < 0.2,
        name + ": the full-screen ad has gone (" + Percent(page) + " of its page left)");
}

} // namespace

std::optional<int> AdsProbe(const std::vector<std::string>& args) {
    if (args.empty() || args[0].rfind("ads-", 0) != 0) return std::nullopt;
    if (args.size() == 4 && args[0] == "ads-where") {
        const glm::vec2 screen(std::atoi(args[1].c_str()), std::atoi(args[2].c_str()));
        const glm::vec2 close
            = ads_sdk::LayoutFullScreen(screen, std::strtof(args[3].c_str(), nullptr))
                  .closeButton.center();
        std::printf(
            "CLOSE_X=%d\nCLOSE_Y=%d\n", static_cast<int>(close.x), static_cast<int>(close.y));
        return 0;
    }
    if (args.size() == 3 && args[0] == "ads-check") {
        const std::filesystem::path dir = args[1];
        const float density = std::strtof(args[2].c_str(), nullptr);
        const char* files[] = { "ad-counting.png", "ad-closable.png", "ad-closed.png",
            "banner-up.png", "banner-gone.png" };
        std::vector<Image> shots;
        for (const char* file : files) {
            auto shot = Load(dir / file);
            if (!shot) return 1;
            shots.push_back(std::move(*shot));
        }
        CheckFullScreen(shots[0], density, false, files[0]);
        CheckFullScreen(shots[1], density, true, files[1]);
        CheckNoFullScreen(shots[2], density, files[2]);
        CheckBannerUp(shots[3], density, files[3]);
        CheckNoFullScreen(shots[3], density, files[3]);
        CheckBannerGone(shots[4], density, files[4]);
        return failures ? 1 : 0;
    }
    // One picture of the board scene: whether its banner is up, or gone (for a test to wait on).
    if (args.size() == 4 && args[0] == "ads-banner" && (args[1] == "up" || args[1] == "gone")) {
        const float density = std::strtof(args[2].c_str(), nullptr);
        auto shot = Load(args[3]);
        if (!shot) return 1;
        if (args[1] == "up")
            CheckBannerUp(*shot, density, args[3]);
        else
            CheckBannerGone(*shot, density, args[3]);
        return failures ? 1 : 0;
    }
    std::fprintf(stderr,
        "usage: e2e_pixel_probe ads-where W H DENSITY | ads-check DIR DENSITY | ads-banner "
        "up|gone DENSITY SHOT\n");
    return 2;
}
