// The ad wrappers over the simulated network: the two fallback chains, each format's reloads,
// two loads in flight, the app-open ad's availability and expiry, rewards and design events,
// the interstitial's and the banner's own rules, and _instance once a wrapper is gone.
#include "AdsFixture.h"
#include "ads/AdEventManager.h"

namespace {

using ads::AdEventManager;
using ads::AdListener;
using ads_sdk::AdFormat;
using Ids = std::vector<std::string>;

// Counts OnGiveReward while it lives.
struct Rewards {
    int count = 0;
    // The listener captures this, so the object has to stay where it was built; a copy would go on
    // counting into the original.
    AdListener listener { [this] { ++count; } };
    Rewards() { AdEventManager::OnGiveReward.Subscribe(listener); }
    // OnGiveReward is static and outlives the test, so the listener has to leave before count goes
    // away.
    ~Rewards() { AdEventManager::OnGiveReward.Unsubscribe(listener); }
};

// --- Fallback chains ---

TEST_F(AdsTest, ARewardedAdThatFailsToOpenFallsBackOnTheRewardedInterstitialThenTheAppOpenAd) {
    // The manager comes first because design events are skipped while none exists, and the
    // app-open ad announces itself as soon as its load arrives.
    WithAnalytics();
    MenuAds();
    UntilLoaded();
    ASSERT_TRUE(rewarded->_rewardedAd && rewardedInterstitial->_rewardedInterstitialAd);
    // Only the rewarded ad's open fails; the fallback's open is the next one and succeeds.
    network().FailNextOpens(1);
    rewarded->ShowRewardedAd();
    Frames(3);
    EXPECT_EQ(Count("Rewarded ad failed to open full screen content with error : Code: 7, "
                    "Message: The ad could not open full screen content., Domain: chess3d.ads"),
        1);
    EXPECT_TRUE(IsUp(AdFormat::RewardedInterstitial)) << "the fallback shows";
    EXPECT_EQ(Count("Rewarded interstitial ad full screen content opened."), 1);
    // The first id comes from the load before the show. The two rewarded formats announce no
    // availability.
    EXPECT_EQ(sdk.ids, (Ids { "AdmobOpenAppIs Available", "AdmobRewardedVideo Failed" }));

    // Both fail: the app-open ad is asked, and with none ready says so.
    WatchAndClose();
    // The close made the rewarded interstitial load again, and that ad has to arrive before it can
    // fail to open below.
    UntilLoaded();
    appOpen->_appOpenAd.reset();
    // One failure is for the rewarded ad and one for the rewarded interstitial. The app-open ad,
    // reset above, never gets as far as opening.
    network().FailNextOpens(2);
    sdk.ids.clear();
    log.clear();
    rewarded->ShowRewardedAd();
    Frames(4);
    EXPECT_EQ(Count("Rewarded interstitial ad failed to open full screen content with error : "
                    "Code: 7, Message: The ad could not open full screen content., Domain: "
                    "chess3d.ads"),
        1);
    EXPECT_EQ(Count("App open ad is not ready yet."), 1);
    // The app-open ad that was not ready adds no id of its own.
    EXPECT_EQ(sdk.ids, (Ids { "AdmobRewardedVideo Failed", "AdmobRewardedInterstitial Failed" }));
    EXPECT_FALSE(network().FullScreen());

    // With an app-open ad ready, the chain ends on it. The rewarded interstitial that failed
    // has shown once and does not reload on failure: it needs a fresh ad to fail again.
    appOpen->LoadAppOpenAd();
    rewardedInterstitial->LoadRewardedInterstitialAd();
    UntilLoaded();
    network().FailNextOpens(2);
    rewarded->ShowRewardedAd();
    Frames(4);
    EXPECT_TRUE(IsUp(AdFormat::AppOpen));
}

// --- Reloads ---

TEST_F(AdsTest, EachFormatLoadsAgainAsItsRulesSay) {
    WithAnalytics();
    MenuAds();
    UntilLoaded();
    Rewards rewards;
    // Counts are taken from the captured log, so they start again from zero at each log.clear().
    // Those after the clear further down leave out the loads at scene start.
    auto loads = [&](const char* text) { return Count(text); };
    const char* RV = "Loading the rewarded ad.";
    const char* RI = "Loading the rewarded interstitial ad.";
    const char* AO = "Loading the app open ad.";
    EXPECT_EQ(loads(RV) + loads(RI) + loads(AO), 3) << "one load each at scene start";

    // The rewarded ad: click and close grant two rewards and send their events; only the close
    // of a shown ad loads the next one. The SDK's own reward changes nothing.
    sdk.ids.clear();
    // A second handle to the same ad, to tell below whether the wrapper still holds that one or
    // has replaced it.
    auto shown = rewarded->_rewardedAd;
    rewarded->ShowRewardedAd();
    Frames(2);
    EXPECT_EQ(rewarded->_rewardedAd, shown) << "not dropped before it is shown";
    Click();
    EXPECT_EQ(loads(RV), 1) << "no reload on click";
    WatchAndClose();
    // One reward for the click and one for the close, both from the same ad.
    EXPECT_EQ(rewards.count, 2);
    EXPECT_EQ(sdk.ids, (Ids { "AdmobRewardedVideo Clicked", "AdmobRewardedVideo Closed" }));
    EXPECT_EQ(loads(RV), 2) << "the close of a shown ad loads the next";
    UntilLoaded();
    ASSERT_TRUE(rewarded->_rewardedAd && rewarded->_rewardedAd->CanShowAd());

    // A show with no ready ad loads at once, silently.
    rewarded->_rewardedAd->Destroy();
    log.clear();
    rewarded->ShowRewardedAd();
    // The whole log is compared, so a "not ready" line, such as the app-open ad writes, would fail
    // here.
    EXPECT_EQ(log.texts(), (std::vector<std::string> { RV }));

    // The rewarded interstitial loads again after a click (dropping the ad being shown) and
    // after a close.
    sdk.ids.clear();
    rewards.count = 0;
    rewardedInterstitial->ShowRewardedInterstitialAd();
    Frames(2);
    ASSERT_TRUE(IsUp(AdFormat::RewardedInterstitial));
    Click();
    EXPECT_EQ(loads(RI), 1);
    EXPECT_FALSE(network().FullScreen()) << "the click's load destroyed the ad being shown";
    // The click's load has to arrive first, because the close is tested on a second ad.
    UntilLoaded();
    rewardedInterstitial->ShowRewardedInterstitialAd();
    Frames(2);
    WatchAndClose();
    EXPECT_EQ(loads(RI), 2);
    // The click on the first ad gives one and the close of the second gives the other. The first
    // ad, destroyed while showing, adds neither a reward nor a Closed event.
    EXPECT_EQ(rewards.count, 2);
    EXPECT_EQ(
        sdk.ids, (Ids { "AdmobRewardedInterstitial Clicked", "AdmobRewardedInterstitial Closed" }));

    // The app-open ad: the same after click and close, with its own ids.
    UntilLoaded();
    ASSERT_TRUE(rewardedInterstitial->_rewardedInterstitialAd);
    EXPECT_EQ(rewardedInterstitial->_rewardedInterstitialAd->request().Keywords.count(
                  ads::AdmobRewardedInterstitial::KEYWORD),
        1u)
        << "its requests carry the keyword";
    sdk.ids.clear();
    rewards.count = 0;
    appOpen->ShowAppOpenAd();
    Frames(2);
    Click();
    UntilLoaded();
    appOpen->ShowAppOpenAd();
    Frames(2);
    WatchAndClose();
    // Since the last log.clear(): one load after the click and one after the close.
    EXPECT_EQ(loads(AO), 2);
    EXPECT_EQ(rewards.count, 2);
    // The last "Is Available" is sent only when the load started by the close arrives, so the ids
    // are checked after this wait.
    UntilLoaded();
    // In order: the click, its load arriving, the close, and that load arriving. "Showed" belongs
    // to the close: the first show, which ended in a click, sent none.
    EXPECT_EQ(sdk.ids,
        (Ids { "AdmobOpenApp Clicked", "AdmobOpenAppIs Available", "AdmobOpenApp Showed",
            "AdmobOpenAppIs Available" }));
}

// The load asked for first is given the longer latency, so the results arrive in reverse order:
// the second after about 2 frames, within the first 4, and the first after about 10, within the 14
// run in all.
TEST_F(AdsTest, WithTwoLoadsInFlightTheLaterResultIsHeldAndBothHaveHandlers) {
    MenuAds();
    UntilLoaded();
    int available = 0;
    // Subscribed after the scene-start load has arrived, so only the two loads below are counted.
    // The check runs inside the raise itself, which is what proves the handlers were set before
    // the announcement.
    AdListener counter([&] {
        ++available;
        EXPECT_TRUE(appOpen->_appOpenAd && appOpen->_appOpenAd->OnAdClicked)
            << "announced after its handlers are on";
    });
    AdEventManager::OnAdAvailable.Subscribe(counter);
    network().config().latencyFrames = 10;
    appOpen->LoadAppOpenAd();
    network().config().latencyFrames = 2;
    appOpen->LoadAppOpenAd();
    Frames(4);
    auto first = appOpen->_appOpenAd; // the second load's ad, which arrived first
    ASSERT_TRUE(first);
    Frames(10);
    ASSERT_TRUE(appOpen->_appOpenAd);
    EXPECT_NE(appOpen->_appOpenAd, first) << "the later result is held";
    EXPECT_TRUE(first->OnAdClicked && appOpen->_appOpenAd->OnAdClicked);
    EXPECT_EQ(available, 2);
    // The counter refers to locals of this test, while the event is static and lives on.
    AdEventManager::OnAdAvailable.Unsubscribe(counter);
}

// --- The app-open ad's own rules ---

TEST_F(AdsTest, TheAppOpenAdIsNotReadyAfterAFailedLoadOrOnceExpired) {
    // Set before the wrappers exist, so that their very first loads fail.
    network().config().fill = false;
    MenuAds();
    UntilLoaded();
    EXPECT_EQ(Count("app open ad failed to load an ad with error : Code: 3, Message: No ad to "
                    "show., Domain: chess3d.ads"),
        1);
    log.clear();
    appOpen->ShowAppOpenAd();
    EXPECT_EQ(log.texts(), (std::vector<std::string> { "App open ad is not ready yet." }))
        << "and no load";

    network().config().fill = true;
    appOpen->LoadAppOpenAd();
    UntilLoaded();
    // Exact equality works because the fixture holds the local clock still while frames run.
    EXPECT_EQ(appOpen->_expireTime, engine::localclock::Now() + std::chrono::hours(4));
    // The clock lands exactly on the expiry: loaded at hour 1000, expiring at 1004, now 1004. An
    // ad therefore counts as expired at that moment, not just after it.
    engine::localclock::Advance(std::chrono::hours(4));
    log.clear();
    appOpen->ShowAppOpenAd();
    EXPECT_EQ(log.texts(),
        (std::vector<std::string> { "App open ad is not ready yet.", "Loading the app open ad." }))
        << "an expired ad is not shown, and the next one is loaded";
    // Two frames are enough for a show to open elsewhere in these tests, so an expired ad that was
    // shown after all would be up by now.
    Frames(2);
    EXPECT_FALSE(network().FullScreen());
    UntilLoaded();
    appOpen->ShowAppOpenAd();
    Frames(2);
    EXPECT_TRUE(IsUp(AdFormat::AppOpen));
}

TEST_F(AdsTest, ShowsWithoutAReadyAdAreSilentForTheRewardedFormatsOnly) {
    MenuAds();
    Frames(1); // started, nothing arrived yet
    log.clear();
    rewardedInterstitial->ShowRewardedInterstitialAd();
    // Neither a message nor a load: the rewarded interstitial does nothing at all here, while the
    // rewarded ad would start a load.
    EXPECT_TRUE(log.texts().empty());
    appOpen->ShowAppOpenAd();
    EXPECT_EQ(log.texts(), (std::vector<std::string> { "App open ad is not ready yet." }));
}

// --- Interstitial and banner ---

TEST_F(AdsTest, TheInterstitialLogsItsLifeAndNeverReloadsItself) {
    auto* interstitial = engine.CreateObject("Ads")->AddComponent<ads::AdmobInterstitial>();
    // No frame has run yet, so the wrapper has not started its first load.
    interstitial->ShowInterstitialAd();
    EXPECT_EQ(Count("Interstitial ad is not ready yet."), 1) << "before the load arrived";
    Frames(1);
    EXPECT_EQ(Count("Loading the interstitial ad."), 1);
    UntilLoaded();
    ASSERT_TRUE(interstitial->_interstitialAd);
    EXPECT_EQ(Count("Interstitial ad loaded with response : "
                  + interstitial->_interstitialAd->GetResponseInfo().ToString()),
        1);
    // Keeps the old ad within reach after the wrapper lets go of it, so that its destruction can
    // be checked.
    auto held = interstitial->_interstitialAd;
    interstitial->LoadInterstitialAd();
    EXPECT_TRUE(held->destroyed()) << "a load destroys the held ad first";
    // Nothing is held while the new load is in flight.
    EXPECT_FALSE(interstitial->_interstitialAd);
    UntilLoaded();

    network().config().paidValueMicros = 777;
    interstitial->ShowInterstitialAd();
    Frames(2);
    Click();
    WatchAndClose();
    const std::vector<std::string> lived
        = { "Showing interstitial ad.", "Interstitial ad full screen content opened.",
              "Interstitial ad recorded an impression.", "Interstitial ad paid 777 USD.",
              "Interstitial ad was clicked.", "Interstitial ad full screen content closed." };
    auto texts = log.texts();
    auto from = std::find(texts.begin(), texts.end(), lived[0]);
    ASSERT_NE(from, texts.end());
    // Everything from the show to the end of the log has to match, so a stray line or a reload
    // started by the close would fail here.
    EXPECT_EQ(std::vector<std::string>(from, texts.end()), lived);
    UntilLoaded();
    // The two are the load at scene start and the explicit one above.
    EXPECT_EQ(Count("Loading the interstitial ad."), 2) << "no reload after the close";
    interstitial->ShowInterstitialAd();
    // The first was the show before any load had arrived.
    EXPECT_EQ(Count("Interstitial ad is not ready yet."), 2) << "a shown ad shows no more";

    network().config().fill = false;
    interstitial->LoadInterstitialAd();
    UntilLoaded();
    EXPECT_EQ(Count("interstitial ad failed to load an ad with error : Code: 3, Message: No ad "
                    "to show., Domain: chess3d.ads"),
        1);
    EXPECT_FALSE(interstitial->_interstitialAd);
    // The log was never cleared in this test, so every line since its start is checked: "failed"
    // and "not ready" are errors, the rest is information.
    for (const auto& r : log.records()) {
        const bool error = r.text.find("failed") != std::string::npos
            || r.text.find("not ready") != std::string::npos;
        EXPECT_EQ(r.level, error ? engine::log::Level::Error : engine::log::Level::Info) << r.text;
    }
}

TEST_F(AdsTest, TheBannerReusesItsViewCreatesAFreshOneAndDestroysItOnce) {
    engine::GameObject* object = engine.CreateObject("Ads");
    auto* banner = object->AddComponent<ads::AdmobBanner>();
    // Set by AddComponent itself, before any frame has run.
    EXPECT_EQ(ads::AdmobBanner::_instance.get(), banner);
    UntilLoaded();
    ASSERT_TRUE(banner->_bannerView);
    EXPECT_EQ(network().Banners().size(), 1u);
    auto view = banner->_bannerView;
    banner->LoadAd();
    EXPECT_EQ(banner->_bannerView, view) << "LoadAd keeps the view it has";
    banner->CreateBannerView();
    EXPECT_TRUE(view->destroyed()) << "CreateBannerView destroys the old view first";
    EXPECT_NE(banner->_bannerView, view);
    // One view at scene start and one from CreateBannerView; the LoadAd between them made none.
    EXPECT_EQ(Count("Creating banner view"), 2);
    banner->DestroyAd();
    EXPECT_FALSE(banner->_bannerView);
    log.clear();
    banner->DestroyAd();
    EXPECT_TRUE(log.texts().empty()) << "a second DestroyAd does nothing";

    // Once its wrapper is gone, _instance reads as none and its view has left the screen.
    banner->LoadAd();
    // LoadAd had no view to reuse after DestroyAd, so it made a new one, whose ad needs time to
    // arrive.
    UntilLoaded();
    EXPECT_EQ(network().Banners().size(), 1u);
    // No frame runs after this, so both checks below have to hold as soon as Destroy returns.
    engine.Destroy(object);
    EXPECT_FALSE(ads::AdmobBanner::_instance);
    EXPECT_TRUE(network().Banners().empty());
}

} // namespace
