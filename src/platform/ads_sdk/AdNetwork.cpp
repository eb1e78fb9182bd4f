/*
 * Reads the ad settings into a NetworkConfig, holds callbacks until the frame they are due, and
 * tracks the full-screen ad that is up and the banner views. After queues a callback with a frame
 * number; Tick, run at the end of the attached engine's frames, moves the clock, pays a reward
 * that has been earned, then runs what is due. Ads and banners are held by weak references, so the
 * game owns them and an ad it drops stops counting as shown. Presses and scripts share CloseUp and
 * ClickUp, which queue their events through After as well.
 */
#include "platform/ads_sdk/AdNetwork.h"

#include "platform/ads_sdk/AdLayout.h"
#include "platform/ads_sdk/BannerView.h"
#include "platform/ads_sdk/FullScreenAd.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlainText.h"
#include "platform/engine/Printable.h"
#include "platform/engine/Settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace ads_sdk {

namespace {

// Case matters: "On" gives nullopt, which the caller reports as a bad value.
std::optional<bool> OnOff(const std::string& text) {
    if (text == "on" || text == "true" || text == "1") return true;
    if (text == "off" || text == "false" || text == "0") return false;
    return std::nullopt;
}

template <class T> std::optional<T> Number(const std::string& text) {
    T value {};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number: "20x" stops at the x, while an empty text or an overflow
    // sets ec, and all three give nullopt.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> Seconds(const std::string& text) {
    std::string_view word = text;
    while (!word.empty() && engine::text::IsSpace(word.front())) word.remove_prefix(1);
    double value = 0.0;
    // NaN is not below zero, so isfinite has to refuse it along with infinity.
    if (!engine::text::ParseFloat(word, value) || !std::isfinite(value) || value < 0.0)
        return std::nullopt;
    return value;
}

} // namespace

std::variant<NetworkConfig, std::string> ConfigFromSettings(const engine::Settings& settings) {
    NetworkConfig config;
    auto bad = [](const char* key, const char* takes, const std::string& got) {
        return std::string("the setting ") + key + " takes " + takes + ", got '"
            + engine::Printable(got) + "'";
    };
    if (auto v = settings.Get("ads_fill")) {
        auto on = OnOff(*v);
        if (!on) return bad("ads_fill", "on or off", *v);
        config.fill = *on;
    }
    if (auto v = settings.Get("ads_fail_open")) {
        auto on = OnOff(*v);
        if (!on) return bad("ads_fail_open", "on or off", *v);
        config.failOpen = *on;
    }
    if (auto v = settings.Get("ads_latency")) {
        auto n = Number<int>(*v);
        if (!n || *n < 1) return bad("ads_latency", "a whole number of frames, 1 or more", *v);
        config.latencyFrames = *n;
    }
    if (auto v = settings.Get("ads_paid_micros")) {
        auto n = Number<int64_t>(*v);
        if (!n || *n < 0) return bad("ads_paid_micros", "a whole number, 0 or more", *v);
        config.paidValueMicros = *n;
    }
    // Both keys take zero: ads_closable_after 0 makes an ad closable as soon as it opens, and
    // ads_lifetime 0 leaves none showable, since CanShowAd wants an age below the lifetime.
    for (auto [key, target] : { std::pair { "ads_lifetime", &config.adLifetimeSeconds },
             std::pair { "ads_closable_after", &config.closableAfterSeconds } }) {
        if (auto v = settings.Get(key)) {
            auto s = Seconds(*v);
            if (!s) return bad(key, "seconds, 0 or more", *v);
            *target = *s;
        }
    }
    if (auto v = settings.Get("ads_currency")) {
        const bool code = v->size() == 3
            && std::all_of(v->begin(), v->end(), [](char c) { return c >= 'A' && c <= 'Z'; });
        if (!code) return bad("ads_currency", "a three-letter currency code such as USD", *v);
        config.currencyCode = *v;
    }
    return config;
}

std::optional<std::string> ConfigureFromSettings() {
    auto read = ConfigFromSettings(engine::Settings::Global());
    // On an error the network keeps the config it had. Otherwise the whole config is replaced, so
    // fields without a setting, such as rewardType, go back to their defaults.
    if (auto* error = std::get_if<std::string>(&read)) return *error;
    Network::Get().config() = std::get<NetworkConfig>(read);
    return std::nullopt;
}

Network& Network::Get() {
    static Network network;
    return network;
}

void Network::Attach(engine::Engine& engine) {
    Reset(config_);
    // Each hook remembers the number of its attachment and does nothing once a later Attach has
    // raised attachment_. Without this, attaching twice to one engine would move the clock twice a
    // frame.
    const uint64_t attachment = ++attachment_;
    engine.AddEndOfFrameHook([this, attachment, &engine] {
        if (attachment == attachment_) Tick(engine.unscaledDeltaTime());
    });
    engine.SetPressInterceptor([this, attachment, &engine](glm::vec2 point) {
        return attachment == attachment_
            && HandlePress(point, engine.screenSize(), engine.screenDensity(), engine.safeInsets());
    });
}

// frame_, seq_ and responses_ run on across a reset, so response ids keep counting up. Attach can
// pass config_ itself because the parameter is a copy.
void Network::Reset(NetworkConfig config) {
    config_ = std::move(config);
    pending_.clear();
    up_.reset();
    banners_.clear();
    failNextOpens_ = 0;
    clock_ = 0.0;
}

void Network::After(int frames, std::function<void()> result) {
    // With frame_ at 7, After(1) is due at 8: the Tick that ends frame 7 leaves it and the next
    // one runs it.
    pending_.push_back(
        Pending { frame_ + static_cast<uint64_t>(std::max(frames, 1)), seq_++, std::move(result) });
}

void Network::Tick(double seconds) {
    clock_ += seconds;
    // A rewarded ad earns its reward when it has been watched up to its close button.
    if (auto shown = FullScreen(); shown && shown->closable() && up_->reward) {
        // The reward is taken out of up_ before it runs, so a show pays once, and the handler may
        // destroy the ad, which clears up_.
        auto reward = std::move(up_->reward);
        up_->reward = nullptr;
        reward(Reward { config_.rewardType, config_.rewardAmount });
    }

    // What is due by the frame that has just ended, in the order it was asked for. A result
    // may ask for more (a reload): that counts as asked in this frame and lands in pending_.
    due_.clear();
    // Entries due later stay in front; those from split on are due now. The sort settles equal
    // frames by seq: a load asked for in frame 5 with latency 20 and an event asked for in frame
    // 24 are both due at 25, and the load runs first.
    auto split = std::stable_partition(
        pending_.begin(), pending_.end(), [this](const Pending& p) { return p.due > frame_; });
    std::move(split, pending_.end(), std::back_inserter(due_));
    pending_.erase(split, pending_.end());
    std::sort(due_.begin(), due_.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    // Results run from a local list, since one may call After, which can reallocate pending_, or
    // Reset, which clears it.
    std::vector<Pending> running = std::move(due_);
    due_.clear();
    for (Pending& p : running) p.run();
    // Moves on only after the results have run, so an After(1) made by a result in frame 7 is due
    // at 8, not 9.
    ++frame_;
}

bool Network::TakeFailOpen() {
    // The failOpen setting answers first and leaves the FailNextOpens count unspent.
    if (config_.failOpen) return true;
    if (failNextOpens_ <= 0) return false;
    --failNextOpens_;
    return true;
}

void Network::Open(const std::shared_ptr<FullScreenAd>& ad, std::function<void(Reward)> reward) {
    // Replaces whatever is up, so the caller checks AnyShowing first. clock_ already includes the
    // current Tick's seconds, so the ad starts at zero seconds up.
    up_ = Up { ad, ad->format(), clock_, false, std::move(reward) };
}

bool Network::Showing(const FullScreenAd* ad) const {
    return up_ && !up_->ad.expired() && up_->ad.lock().get() == ad;
}

// Clearing up_ also drops an unpaid reward, so an ad destroyed before it becomes closable pays
// none.
void Network::Forget(const FullScreenAd* ad) {
    if (!up_) return;
    // During the ad's destructor its weak references have already expired.
    if (up_->ad.expired() || up_->ad.lock().get() == ad) up_.reset();
}

std::optional<ShownAd> Network::FullScreen() const {
    if (!up_) return std::nullopt;
    auto ad = up_->ad.lock();
    if (!ad || ad->destroyed()) return std::nullopt;
    const double up = clock_ - up_->openedAt;
    // Sums of frame times carry rounding: 180 frames of 1/60 s are 3 seconds.
    const double left = config_.closableAfterSeconds - up;
    // With the default 3 seconds, an ad up for 1.25 has 1.75 left; a remainder of a millionth of a
    // second or less counts as 0.
    return ShownAd { up_->format, up, left > 1e-6 ? left : 0.0 };
}

void Network::AddBanner(const std::shared_ptr<BannerView>& view) {
    // Views nobody holds any more are cleared out here; one that was destroyed but is still
    // referenced stays listed, and Banners passes over it.
    std::erase_if(banners_, [](const std::weak_ptr<BannerView>& w) { return w.expired(); });
    banners_.push_back(view);
}

std::vector<ShownBanner> Network::Banners() const {
    std::vector<ShownBanner> shown;
    for (const auto& weak : banners_)
        if (auto view = weak.lock(); view && view->showsAd())
            shown.push_back({ view->size(), view->position() });
    return shown;
}

std::optional<std::string> Network::CloseFullScreen() {
    auto shown = FullScreen();
    if (!shown) return "no full-screen ad is up";
    if (!shown->closable()) {
        char text[64];
        std::snprintf(text, sizeof text, "the ad can be closed in %.2f s",
            static_cast<double>(shown->secondsUntilClosable));
        return std::string(text);
    }
    CloseUp();
    return std::nullopt;
}

void Network::CloseUp() {
    std::weak_ptr<FullScreenAd> weak = up_->ad;
    // The screen is free at once, so another ad can open before this one's closed event arrives.
    // The reference is copied first because the reset destroys it.
    up_.reset();
    After(1, [weak] {
        auto ad = weak.lock();
        if (ad && !ad->destroyed() && ad->OnAdFullScreenContentClosed)
            ad->OnAdFullScreenContentClosed();
    });
}

std::optional<std::string> Network::ClickFullScreen() {
    if (!FullScreen()) return "no full-screen ad is up";
    ClickUp();
    return std::nullopt;
}

void Network::ClickUp() {
    // A network counts one click per impression; later presses on the ad do nothing.
    if (up_->clicked) return;
    up_->clicked = true;
    // A click and then a close in the same frame report in that order: both are due together and
    // seq decides.
    After(1, [weak = up_->ad] {
        auto ad = weak.lock();
        if (ad && !ad->destroyed() && ad->OnAdClicked) ad->OnAdClicked();
    });
}

bool Network::HandlePress(
    glm::vec2 point, glm::vec2 screen, float density, const engine::Insets& safe) {
    auto shown = FullScreen();
    if (!shown) return false;
    if (shown->secondsUp < IGNORE_PRESSES_SECONDS) return true;
    const FullScreenLayout layout = LayoutFullScreen(screen, density, safe);
    // The close button is tested first, so it wins if the two rectangles overlap.
    if (layout.closeButton.Contains(point)) {
        if (shown->closable()) CloseUp();
    } else if (layout.callToAction.Contains(point)) {
        ClickUp();
    }
    return true;
}

} // namespace ads_sdk
