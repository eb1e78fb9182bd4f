#pragma once
// The ad wrappers on one engine with the simulated network attached, a recording analytics SDK
// behind a live analytics manager, the log captured and the local clock held still.
#include "ads/AdmobBanner.h"
#include "ads/AdmobInterstitial.h"
#include "ads/AdmobOpenApp.h"
#include "ads/AdmobRewardedInterstitial.h"
#include "ads/AdmobRewardedVideo.h"
#include "analytics/GameAnalyticsManager.h"
#include "platform/ads_sdk/AdNetwork.h"
#include "platform/analytics_sdk/AnalyticsSdk.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LocalClock.h"
#include "platform/engine/Log.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Keeps the design events, in order.
struct DesignEvents : analytics_sdk::AnalyticsSdk {
    std::vector<std::string> ids;
    void Initialize() override { }
    void AddProgressionEvent(analytics_sdk::ProgressionStatus, std::string_view) override { }
    void AddDesignEvent(std::string_view id) override { ids.emplace_back(id); }
    void AddDesignEvent(std::string_view id, float) override { ids.emplace_back(id); }
};

class AdsTest : public ::testing::Test {
protected:
    static constexpr int LATENCY = 5;

    AdsTest() {
        engine::localclock::Use(engine::localclock::TimePoint {} + std::chrono::hours(1000));
        network().Reset();
        network().config().latencyFrames = LATENCY;
        network().Attach(engine);
    }
    ~AdsTest() override {
        network().Reset();
        engine::localclock::Use(std::nullopt);
    }
    static ads_sdk::Network& network() { return ads_sdk::Network::Get(); }

    void WithAnalytics() {
        engine.CreateObject("Analytics")->AddComponent<analytics::GameAnalyticsManager>();
    }
    // The main menu's object: the app-open ad, the rewarded interstitial and the rewarded ad.
    void MenuAds() {
        engine::GameObject* object = engine.CreateObject("Ads");
        appOpen = object->AddComponent<ads::AdmobOpenApp>();
        rewardedInterstitial = object->AddComponent<ads::AdmobRewardedInterstitial>();
        rewarded = object->AddComponent<ads::AdmobRewardedVideo>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.0 / 60.0);
    }
    // Long enough for a load asked for now (or in the next frame's scene start) to arrive.
    void UntilLoaded() { Frames(LATENCY + 2); }
    void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }
    // Closes the ad that is up, once it can be closed, and lets the close arrive.
    void WatchAndClose() {
        Seconds(3.1);
        ASSERT_FALSE(network().CloseFullScreen());
        Frames(2);
    }
    void Click() {
        ASSERT_FALSE(network().ClickFullScreen());
        Frames(2);
    }
    int Count(const std::string& text) const { return log.Count(text); }
    bool IsUp(ads_sdk::AdFormat format) const {
        auto shown = network().FullScreen();
        return shown && shown->format == format;
    }

    DesignEvents sdk;
    analytics_sdk::ScopedSdk scoped { sdk };
    engine::log::Capture log;
    engine::Engine engine;
    ads::AdmobOpenApp* appOpen = nullptr;
    ads::AdmobRewardedInterstitial* rewardedInterstitial = nullptr;
    ads::AdmobRewardedVideo* rewarded = nullptr;
};
