#pragma once
// Our own ad network behind the mobile-ads SDK interface. It behaves to the game as a real one
// does: every result (a load, an ad's events, an initialisation) arrives as a callback on the
// main thread in a later frame of the engine it is attached to, never inside the call that asked
// for it, and never once the ad or banner view it concerns has been destroyed. Whether it fills,
// how many frames a load takes, how long an ad stays showable, and how a show goes are settings
// (NetworkConfig); the player's close and click come from presses on the drawn ad, or from
// scripts.
//
// One network serves the process, as a real SDK does; hosts attach it to their engine.
#include "platform/ads_sdk/AdTypes.h"
#include "platform/engine/UI.h"

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {
class Engine;
class Settings;
}

namespace ads_sdk {

class FullScreenAd;
class BannerView;

// How the network answers. The defaults make play pleasant: ads fill, a load takes a third of a
// second at 60 frames per second, and a full-screen ad can be closed after 3 seconds.
struct NetworkConfig {
    bool fill = true; // "ads_fill": on | off
    int latencyFrames = 20; // "ads_latency": frames after a load's frame to its result
    double adLifetimeSeconds = 3600.0; // "ads_lifetime": seconds of local time a loaded ad can show
    double closableAfterSeconds = 3.0; // "ads_closable_after": seconds until the close button
    int64_t paidValueMicros = 1250; // "ads_paid_micros": what one impression earns
    std::string currencyCode = "USD"; // "ads_currency"
    bool failOpen = false; // "ads_fail_open": on makes every show fail to open
    std::string rewardType = "coins";
    double rewardAmount = 10.0;
};

// The network's settings over the defaults; the error names the key and what it takes.
[[nodiscard]] std::variant<NetworkConfig, std::string> ConfigFromSettings(
    const engine::Settings& settings);
// Gives the process's network the config of the programs' settings; returns the error, if any.
[[nodiscard]] std::optional<std::string> ConfigureFromSettings();

// The full-screen ad that is up, as the drawing and the scripts see it.
struct ShownAd {
    AdFormat format;
    double secondsUp;
    double secondsUntilClosable; // 0 once the close button shows
    bool closable() const { return secondsUntilClosable <= 0.0; }
};

// A banner view that shows an ad.
struct ShownBanner {
    AdSize size;
    AdPosition position;
};

class Network {
public:
    static Network& Get();

    // Results are delivered at the end of each frame of `engine`, and its presses go to the
    // full-screen ad while one is up. Attaching forgets what was pending for an earlier engine.
    void Attach(engine::Engine& engine);
    // Forgets every pending result, the ad that is up and the banner views, and takes `config`
    // (tests; also what a new attachment does, keeping the config).
    void Reset(NetworkConfig config = {});

    NetworkConfig& config() { return config_; }
    const NetworkConfig& config() const { return config_; }

    // --- The player (presses on the drawn ad, or scripts) ---
    // A full-screen ad ignores presses for this long after it opens: a tap meant for what was
    // under it is no click.
    static constexpr double IGNORE_PRESSES_SECONDS = 0.5;
    // A press at `point` (screen pixels): while a full-screen ad is up it takes every press.
    // After its first IGNORE_PRESSES_SECONDS, a press on the close button closes the ad once it is
    // closable and one on its call-to-action is a click; anywhere else it does nothing.
    bool HandlePress(
        glm::vec2 point, glm::vec2 screen, float density, const engine::Insets& safe = {});
    // As the close button; the error says why nothing closed.
    [[nodiscard]] std::optional<std::string> CloseFullScreen();
    // As a press on the ad's call-to-action; the error says why nothing was clicked.
    [[nodiscard]] std::optional<std::string> ClickFullScreen();
    // The next `count` shows fail to open.
    void FailNextOpens(int count) { failNextOpens_ += count; }

    std::optional<ShownAd> FullScreen() const;
    std::vector<ShownBanner> Banners() const;
    // Loads and shows asked for whose results have not arrived yet.
    size_t pendingResults() const { return pending_.size(); }

    // One frame: the clock moves on by `seconds` and the results that are due arrive. The
    // attached engine calls it at the end of each frame.
    void Tick(double seconds);

    // --- For the SDK's own classes ---
    // Runs `result` at the end of the frame `frames` (1 or more) frames after this one; asked
    // for between two frames, it counts as asked in the next.
    void After(int frames, std::function<void()> result);
    int LoadLatency() const { return config_.latencyFrames < 1 ? 1 : config_.latencyFrames; }
    std::string NextResponseId() { return "sim-" + std::to_string(++responses_); }
    // Takes one forced failure of a show, if any is left.
    bool TakeFailOpen();
    void Open(const std::shared_ptr<FullScreenAd>& ad, std::function<void(Reward)> reward);
    bool Showing(const FullScreenAd* ad) const;
    bool AnyShowing() const { return FullScreen().has_value(); }
    void Forget(const FullScreenAd* ad);
    void AddBanner(const std::shared_ptr<BannerView>& view);

private:
    Network() = default;
    // Close and click on the ad that is up, once the caller has found one there (and closable).
    void CloseUp();
    void ClickUp();
    struct Pending {
        uint64_t due;
        uint64_t seq;
        std::function<void()> run;
    };
    struct Up {
        std::weak_ptr<FullScreenAd> ad;
        AdFormat format;
        double openedAt;
        bool clicked = false;
        std::function<void(Reward)> reward;
    };

    NetworkConfig config_;
    std::vector<Pending> pending_;
    std::vector<Pending> due_;
    uint64_t frame_ = 0;
    uint64_t seq_ = 0;
    double clock_ = 0.0;
    int failNextOpens_ = 0;
    uint64_t responses_ = 0;
    uint64_t attachment_ = 0;
    std::optional<Up> up_;
    std::vector<std::weak_ptr<BannerView>> banners_;
};

} // namespace ads_sdk
