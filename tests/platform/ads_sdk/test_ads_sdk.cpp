// The simulated ad network as the game meets it: results in later frames, fill and errors,
// the life of a shown ad, destroyed ads that stay silent, presses taken while an ad is up,
// banner views, the layout and the settings.
#include "platform/ads_sdk/AdLayout.h"
#include "platform/ads_sdk/AdNetwork.h"
#include "platform/ads_sdk/BannerView.h"
#include "platform/ads_sdk/FullScreenAd.h"
#include "platform/ads_sdk/MobileAds.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LocalClock.h"
#include "platform/engine/Settings.h"
#include "platform/engine/UI.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ads_sdk;
using namespace std::chrono_literals;

// Drives the process-wide ad network with an engine of its own and a clock set by hand. Each test
// asks for something between frames, then runs frames until the network delivers it, so timing is
// counted in frames and not in real time. The network object outlives a test, which is why it is
// reset both before and after one.
class AdsSdk : public ::testing::Test {
protected:
    void SetUp() override {
        // A clock set by hand lets a test jump past an ad's lifetime with one Advance instead of
        // running an hour of frames.
        engine::localclock::Use(engine::localclock::TimePoint {} + 1000h);
        network().Reset();
        // Each test has a new engine, so the network is attached again every time; results and
        // events then arrive during this engine's frames.
        network().Attach(engine);
    }
    void TearDown() override {
        // Runs while the engine member still exists. Handing the clock back with nullopt keeps the
        // fixed time from reaching tests that run later in this process.
        network().Reset();
        engine::localclock::Use(std::nullopt);
    }
    static Network& network() { return Network::Get(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.0 / 60.0);
    }
    // Turns seconds into whole frames of 1/60 s, rounding to the nearest: 2.9 s is 174 frames and
    // 0.2 s is 12. The added 0.5 keeps a product just under a whole number from losing a frame.
    void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }

    // Loads an interstitial with the network's settings and waits for it.
    std::shared_ptr<InterstitialAd> LoadedInterstitial() {
        std::shared_ptr<InterstitialAd> loaded;
        // The callback writes to a local by reference, so the result has to arrive during the wait
        // below. A failed load leaves `loaded` null, hence the ASSERT_TRUE on it in several
        // callers.
        InterstitialAd::Load("unit", {}, [&](auto ad, auto) { loaded = ad; });
        Frames(network().LoadLatency() + 1); // asked between frames: from the next one
        return loaded;
    }
    // Records every event of `ad` as a word in `events`.
    void Record(FullScreenAd& ad) {
        // The handlers capture the fixture and not the ad, so recording never keeps an ad alive.
        // The test that drops the last reference depends on this. A handler set here replaces an
        // earlier one, and the fixture must outlive the ad's events.
        ad.OnAdFullScreenContentOpened = [this] { events.push_back("opened"); };
        ad.OnAdImpressionRecorded = [this] { events.push_back("impression"); };
        ad.OnAdPaid = [this](AdValue v) {
            events.push_back("paid " + std::to_string(v.Value) + " " + v.CurrencyCode);
        };
        ad.OnAdClicked = [this] { events.push_back("clicked"); };
        ad.OnAdFullScreenContentClosed = [this] { events.push_back("closed"); };
        ad.OnAdFullScreenContentFailed
            = [this](AdError e) { events.push_back("failed " + e.ToString()); };
    }

    // Members are destroyed in reverse order: `keep` goes first, while `events`, which an ad's
    // handlers may write to, and the engine are still there.
    engine::Engine engine;
    std::vector<std::string> events;
    // Holds a second ad on the screen beyond the lambda that showed it, since an ad leaves the
    // screen with its last reference.
    std::shared_ptr<InterstitialAd> keep;
};

using Events = std::vector<std::string>;

// --- Loading ---

TEST_F(AdsSdk, EveryFormatsLoadArrivesLatencyFramesLaterAndNeverInsideTheCall) {
    network().config().latencyFrames = 3;
    struct Case {
        AdFormat format;
        // Brings the four formats to one signature: the ad as its common base class, and the
        // optional error as a bool. One loop can then check the same timing for each.
        std::function<void(std::function<void(std::shared_ptr<FullScreenAd>, bool)>)> load;
    };
    const std::vector<Case> cases = {
        { AdFormat::Interstitial,
            [](auto done) {
                InterstitialAd::Load("u", {}, [done](auto ad, auto e) { done(ad, e.has_value()); });
            } },
        { AdFormat::AppOpen,
            [](auto done) {
                AppOpenAd::Load("u", {}, [done](auto ad, auto e) { done(ad, e.has_value()); });
            } },
        { AdFormat::Rewarded,
            [](auto done) {
                RewardedAd::Load("u", {}, [done](auto ad, auto e) { done(ad, e.has_value()); });
            } },
        { AdFormat::RewardedInterstitial,
            [](auto done) {
                RewardedInterstitialAd::Load(
                    "u", {}, [done](auto ad, auto e) { done(ad, e.has_value()); });
            } },
    };
    for (const Case& c : cases) {
        int calls = 0;
        std::shared_ptr<FullScreenAd> got;
        c.load([&](std::shared_ptr<FullScreenAd> ad, bool error) {
            ++calls;
            got = ad;
            EXPECT_FALSE(error);
        });
        EXPECT_EQ(calls, 0) << "not inside the call";
        // With a latency of 3, a load asked for before frame 1 counts from frame 1 and arrives in
        // frame 1 + 3 = 4. Three frames must therefore bring nothing and the fourth brings the
        // result.
        Frames(3);
        EXPECT_EQ(calls, 0) << "3 frames after the frame it was asked in (the next)";
        Frames(1);
        ASSERT_EQ(calls, 1) << FormatName(c.format);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->format(), c.format);
        EXPECT_TRUE(got->CanShowAd());
        EXPECT_NE(got->GetResponseInfo().ToString().find("sim-"), std::string::npos);
        // The extra frames would show a result delivered twice. They also run while `calls` and
        // `got`, which the callback holds by reference, are still in scope.
        Frames(10);
        EXPECT_EQ(calls, 1) << "one result per load";
    }
}

TEST_F(AdsSdk, ALoadAskedForInsideACallbackArrivesInALaterFrame) {
    network().config().latencyFrames = 1;
    std::vector<uint64_t> arrivals;
    // `load` refers to itself by reference, so it must stay in scope until the last arrival. The
    // chain ends at the third result, when the size is no longer below 3.
    std::function<void()> load = [&] {
        InterstitialAd::Load("u", {}, [&](auto, auto) {
            arrivals.push_back(engine.frameCount());
            if (arrivals.size() < 3) load();
        });
    };
    load();
    bool initialised = false;
    MobileAds::Initialize([&](InitializationStatus) { initialised = true; });
    EXPECT_FALSE(initialised);
    // With a latency of 1, the first load counts from frame 1 and arrives in frame 2. The load
    // asked for inside that callback counts from frame 2 and arrives in frame 3, and the last one
    // in frame 4. Five frames cover them all; for the initialisation only its arrival within them
    // is checked, not the exact frame.
    Frames(5);
    EXPECT_TRUE(initialised);
    EXPECT_EQ(arrivals, (std::vector<uint64_t> { 2, 3, 4 })) << "each a frame after the last";
}

TEST_F(AdsSdk, NoFillAndAMissingAdUnitFailWithTheNetworksErrorText) {
    struct Case {
        bool fill;
        std::string unit;
        std::string error;
    };
    // The second case leaves fill on, so its failure can only come from the empty unit id: code 1
    // and not code 3.
    const std::vector<Case> cases = {
        { false, "unit", "Code: 3, Message: No ad to show., Domain: chess3d.ads" },
        { true, "",
            "Code: 1, Message: Invalid request: the ad unit id is empty., Domain: chess3d.ads" },
    };
    for (const Case& c : cases) {
        network().config().fill = c.fill;
        std::optional<std::string> error;
        // Starts as true, and `error` as empty, so a callback that never comes fails both checks
        // below instead of passing unnoticed.
        bool gotAd = true;
        RewardedAd::Load(c.unit, {}, [&](auto ad, std::optional<LoadAdError> e) {
            gotAd = ad != nullptr;
            if (e) error = e->ToString();
        });
        Frames(network().LoadLatency() + 1);
        EXPECT_FALSE(gotAd);
        EXPECT_EQ(error, c.error);
    }
}

TEST_F(AdsSdk, TheRequestsKeywordsTravelWithTheAd) {
    std::shared_ptr<RewardedInterstitialAd> loaded;
    RewardedInterstitialAd::Load(
        "u", AdRequest { { "chess" } }, [&](auto ad, auto) { loaded = ad; });
    Frames(network().LoadLatency() + 1);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->request().Keywords, (std::set<std::string> { "chess" }));
}

// --- Showing ---

TEST_F(AdsSdk, AShowOpensRecordsAndPaysInTheNextFrameAndClosesOnceClosable) {
    // Values other than the 1250 USD seen in the tests that leave these settings alone, so the
    // paid event is shown to carry the configured amount and currency.
    network().config().paidValueMicros = 4200;
    network().config().currencyCode = "EUR";
    auto ad = LoadedInterstitial();
    ASSERT_TRUE(ad);
    Record(*ad);
    ad->Show();
    EXPECT_TRUE(events.empty()) << "not inside Show";
    EXPECT_FALSE(ad->CanShowAd()) << "an ad shows once";
    Frames(2);
    EXPECT_EQ(events, (Events { "opened", "impression", "paid 4200 EUR" }));
    auto up = network().FullScreen();
    ASSERT_TRUE(up);
    EXPECT_EQ(up->format, AdFormat::Interstitial);
    EXPECT_FALSE(up->closable());

    // CloseFullScreen answers with the reason for a refusal, or with nothing when the ad was
    // closed. That is why a successful close is written as EXPECT_FALSE further down.
    EXPECT_EQ(network().CloseFullScreen().value_or(""), "the ad can be closed in 3.00 s");
    // Here too a false result means the click was taken. The second click is accepted without a
    // reason, yet the final list of events holds a single "clicked".
    EXPECT_FALSE(network().ClickFullScreen());
    EXPECT_FALSE(network().ClickFullScreen()) << "a second click is taken too";
    Seconds(3.0);
    EXPECT_TRUE(network().FullScreen()->closable());
    EXPECT_FALSE(network().CloseFullScreen());
    EXPECT_FALSE(network().FullScreen()) << "gone from the screen at once";
    EXPECT_EQ(events.back(), "clicked") << "the close arrives in a later frame";
    Frames(2);
    EXPECT_EQ(events, (Events { "opened", "impression", "paid 4200 EUR", "clicked", "closed" }))
        << "one click per impression";
    EXPECT_EQ(network().CloseFullScreen().value_or(""), "no full-screen ad is up");
}

TEST_F(AdsSdk, ARewardedAdGrantsItsRewardOnceWatchedToTheCloseButton) {
    std::shared_ptr<RewardedAd> ad;
    RewardedAd::Load("u", {}, [&](auto a, auto) { ad = a; });
    Frames(network().LoadLatency() + 1);
    ASSERT_TRUE(ad);
    std::vector<Reward> rewards;
    ad->Show([&](Reward r) { rewards.push_back(r); });
    // The two checks stand on either side of the 3 s countdown. 2.9 s is 174 frames and the
    // further 0.2 s makes 186, or 3.1 s, which leaves room for the frames the ad needs to open.
    Seconds(2.9);
    EXPECT_TRUE(rewards.empty());
    Seconds(0.2);
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0].Type, "coins");
    // Closing after the reward was granted must not grant it again, as the count after five more
    // frames shows.
    EXPECT_FALSE(network().CloseFullScreen());
    Frames(5);
    EXPECT_EQ(rewards.size(), 1u);
}

TEST_F(AdsSdk, AShowThatCannotHappenFailsToOpenWithItsError) {
    struct Case {
        const char* what;
        // Puts the loaded ad, or the network around it, into the state that makes the show fail.
        // It runs before Record, so the first show in the "shown before" case is not recorded.
        std::function<void(InterstitialAd&)> before;
        std::string error;
    };
    const std::vector<Case> cases = {
        { "shown before",
            [this](InterstitialAd& ad) {
                ad.Show();
                // The first show has to be over and closed before the second. With the ad still
                // up, the failure could be the one for another ad showing instead of the one for a
                // repeated show.
                Seconds(3.1);
                EXPECT_FALSE(network().CloseFullScreen());
                Frames(2);
                events.clear();
            },
            "failed Code: 4, Message: The ad has already been shown., Domain: chess3d.ads" },
        { "expired", [](InterstitialAd&) { engine::localclock::Advance(3601s); },
            "failed Code: 5, Message: The ad has expired., Domain: chess3d.ads" },
        { "forced", [this](InterstitialAd&) { network().FailNextOpens(1); },
            "failed Code: 7, Message: The ad could not open full screen content., Domain: "
            "chess3d.ads" },
        { "another up",
            [this](InterstitialAd&) {
                auto other = LoadedInterstitial();
                other->Show();
                Frames(2);
                // Without this reference `other` would be destroyed when the lambda returns, the
                // screen would be free again and the tested show would open.
                keep = other;
            },
            "failed Code: 6, Message: Another full-screen ad is showing., Domain: chess3d.ads" },
    };
    for (const Case& c : cases) {
        network().Reset();
        events.clear();
        auto ad = LoadedInterstitial();
        ASSERT_TRUE(ad);
        c.before(*ad);
        Record(*ad);
        // Show reports nothing directly: the failure arrives as an event within the next two
        // frames. Comparing the whole list also proves that no "opened" or "paid" came with it.
        ad->Show();
        Frames(2);
        EXPECT_EQ(events, (Events { c.error })) << c.what;
        EXPECT_FALSE(network().Showing(ad.get())) << c.what;
        keep.reset();
    }
    // A forced failure is used up by one show.
    network().Reset();
    network().FailNextOpens(1);
    // Both ads are loaded after the failure is set and before either is shown, so loading does not
    // use the failure up. The first show does, and as that ad never opened it does not block the
    // second.
    auto first = LoadedInterstitial(), second = LoadedInterstitial();
    first->Show();
    Frames(2);
    second->Show();
    Frames(2);
    EXPECT_TRUE(network().Showing(second.get()));
}

TEST_F(AdsSdk, ADestroyedAdHearsNothingMoreAndLeavesTheScreen) {
    auto ad = LoadedInterstitial();
    Record(*ad);
    ad->Show();
    ad->Destroy();
    Frames(3);
    EXPECT_TRUE(events.empty()) << "destroyed before it opened";

    ad = LoadedInterstitial();
    Record(*ad);
    ad->Show();
    Frames(2);
    ASSERT_TRUE(network().FullScreen());
    // The click is accepted, but its event is still waiting for a later frame when Destroy is
    // called. The list below must therefore end with "paid".
    EXPECT_FALSE(network().ClickFullScreen());
    ad->Destroy();
    EXPECT_FALSE(network().FullScreen());
    Frames(3);
    EXPECT_EQ(events, (Events { "opened", "impression", "paid 1250 USD" })) << "no click after";

    // Dropping the last reference while it is up takes it away too.
    ad = LoadedInterstitial();
    ad->Show();
    Frames(2);
    ASSERT_TRUE(network().FullScreen());
    // Works only as long as the network keeps no shared reference of its own to the ad on the
    // screen; such a reference would hold the ad up after this line.
    ad.reset();
    EXPECT_FALSE(network().FullScreen());

    // A handler that destroys its ad stops the rest of that frame's events.
    ad = LoadedInterstitial();
    events.clear();
    Record(*ad);
    // Replaces the handler from Record, so it adds "opened" itself. It captures `ad` by reference:
    // a copy of the pointer stored in the ad's own handler would keep the ad alive for good.
    ad->OnAdFullScreenContentOpened = [&] {
        events.push_back("opened");
        ad->Destroy();
    };
    ad->Show();
    Frames(2);
    EXPECT_EQ(events, (Events { "opened" }));
}

TEST_F(AdsSdk, WhileAFullScreenAdIsUpItTakesEveryPress) {
    engine.SetScreenSize({ 390.0f * 3.0f, 844.0f * 3.0f });
    engine.SetScreenDensity(3.0f);
    int buttonClicks = 0;
    auto* button = engine.CreateObject("Everywhere")->AddComponent<engine::UIButton>();
    // The button covers the whole screen, so a press that gets past the ad counts wherever it
    // lands.
    button->fullScreen = true;
    button->AddListener([&] { ++buttonClicks; });
    // Takes a position in screen pixels and uses two frames, one for the press and one for the
    // release, so each call also moves the ad's countdown on by 1/30 s.
    auto press = [&](glm::vec2 p) {
        engine.input().QueuePress(p);
        Frames(1);
        engine.input().QueueRelease(p);
        Frames(1);
    };
    const glm::vec2 screen = engine.screenSize();
    // Computed with the engine's own screen size and density, so these rectangles match the drawn
    // ad only while both stay as set above.
    const FullScreenLayout layout = LayoutFullScreen(screen, 3.0f);
    press(screen * 0.5f);
    EXPECT_EQ(buttonClicks, 1) << "with no ad up the press reaches the UI";

    auto ad = LoadedInterstitial();
    Record(*ad);
    ad->Show();
    Frames(2);
    const Events shown { "opened", "impression", "paid 1250 USD" };
    press(layout.callToAction.center());
    EXPECT_EQ(events, shown) << "a press in the ad's first half second is no click";
    Seconds(0.5);
    // Only the call-to-action clicks: not the dark surround, not the card's picture, not a
    // press a thumb's width from the close button (28 CSS px from its centre).
    const glm::vec2 nearClose = layout.closeButton.center() + glm::vec2(-28.0f * 3.0f, 0.0f);
    for (glm::vec2 elsewhere : { glm::vec2(layout.card.min.x * 0.5f, screen.y * 0.5f),
             layout.card.center() - glm::vec2(0.0f, layout.card.size().y * 0.3f), nearClose,
             glm::vec2(screen.x * 0.5f, layout.card.max.y + 10.0f) }) {
        press(elsewhere);
        EXPECT_EQ(events, shown) << "a press at " << elsewhere.x << "," << elsewhere.y;
    }
    // The countdown is still running: since Show there have been 2 + 2 + 30 + 8 + 2 = 44 frames
    // with this press, about 0.7 s of the 3 s.
    press(layout.closeButton.center());
    EXPECT_TRUE(network().FullScreen()) << "the countdown is not yet a close button";
    press(layout.callToAction.center());
    Seconds(3.0);
    press(layout.closeButton.center());
    EXPECT_FALSE(network().FullScreen());
    EXPECT_EQ(buttonClicks, 1) << "no press reached the UI while the ad was up";
    // No extra wait is needed, as the two frames inside the last `press` also deliver "closed".
    EXPECT_EQ(events, (Events { "opened", "impression", "paid 1250 USD", "clicked", "closed" }));
}

// --- Banners ---

TEST_F(AdsSdk, ABannerViewShowsItsAdFromItsLoadsResultUntilDestroyedOrDropped) {
    auto view = BannerView::Create("unit", AdSize::Banner(), AdPosition::TopRight);
    view->LoadAd({});
    EXPECT_TRUE(network().Banners().empty()) << "nothing before the result";
    Frames(network().LoadLatency() + 1);
    ASSERT_EQ(network().Banners().size(), 1u);
    EXPECT_EQ(network().Banners()[0].size, AdSize::Banner());
    EXPECT_EQ(network().Banners()[0].position, AdPosition::TopRight);
    view->Destroy();
    EXPECT_TRUE(network().Banners().empty());
    // Destroy ends the view's work but not the object: the shared pointer is still valid, and a
    // later LoadAd is a call without effect.
    view->LoadAd({});
    Frames(network().LoadLatency() + 1);
    EXPECT_TRUE(network().Banners().empty()) << "a destroyed view loads nothing";

    view = BannerView::Create("unit", AdSize::Banner(), AdPosition::TopRight);
    view->LoadAd({});
    // Here the view goes between the request and its result, so the late result must not put a
    // banner on the screen.
    view->Destroy();
    Frames(network().LoadLatency() + 1);
    EXPECT_TRUE(network().Banners().empty()) << "a result after the view went does nothing";

    view = BannerView::Create("unit", AdSize::Banner(), AdPosition::TopRight);
    view->LoadAd({});
    Frames(network().LoadLatency() + 1);
    ASSERT_EQ(network().Banners().size(), 1u);
    view.reset();
    EXPECT_TRUE(network().Banners().empty()) << "the last reference dropped";

    network().config().fill = false;
    view = BannerView::Create("unit", AdSize::Banner(), AdPosition::TopRight);
    std::optional<std::string> failed;
    // Set before LoadAd so that the handler is in place when the failure arrives.
    view->OnBannerAdLoadFailed = [&](LoadAdError e) { failed = e.ToString(); };
    view->LoadAd({});
    Frames(network().LoadLatency() + 1);
    EXPECT_TRUE(network().Banners().empty());
    EXPECT_EQ(failed, "Code: 3, Message: No ad to show., Domain: chess3d.ads");
}

TEST(AdLayout, TheBannerSitsInItsCornerAtItsSizeTimesTheDensity) {
    struct Case {
        glm::vec2 screen;
        float density;
        AdPosition position;
        glm::vec2 min, max;
    };
    // The banner is 320 by 50 at density 1, with y growing downward. At density 3 it is 960 by
    // 150, so on a 1170 px screen the right corner starts at 1170 - 960 = 210. At density 2 it is
    // 640 by 100, so at the bottom of 720 it starts at 620. Centred on 1280 it starts at (1280 -
    // 320) / 2 = 480. A screen of 300 cuts the width but keeps the height of 50.
    const std::vector<Case> cases = {
        { { 1280, 720 }, 1.0f, AdPosition::TopRight, { 960, 0 }, { 1280, 50 } },
        { { 1170, 2532 }, 3.0f, AdPosition::TopRight, { 210, 0 }, { 1170, 150 } },
        { { 300, 600 }, 1.0f, AdPosition::TopRight, { 0, 0 }, { 300, 50 } }, // narrower: clamped
        { { 1280, 720 }, 2.0f, AdPosition::BottomLeft, { 0, 620 }, { 640, 720 } },
        { { 1280, 720 }, 1.0f, AdPosition::Top, { 480, 0 }, { 800, 50 } },
    };
    for (const Case& c : cases) {
        const engine::Rect r = BannerRect(AdSize::Banner(), c.position, c.screen, c.density);
        EXPECT_EQ(r.min, c.min) << c.screen.x << "x" << c.screen.y;
        EXPECT_EQ(r.max, c.max) << c.screen.x << "x" << c.screen.y;
    }
    for (glm::vec2 screen : { glm::vec2(1280, 720), glm::vec2(1170, 2532) }) {
        const FullScreenLayout l = LayoutFullScreen(screen, screen.x > 1200 ? 1.0f : 3.0f);
        const float density = screen.x > 1200 ? 1.0f : 3.0f;
        EXPECT_GE(l.closeButton.size().x, 44.0f * density) << "a thumb's 44 dp";
        EXPECT_GE(l.closeButton.size().y, 44.0f * density);
        EXPECT_LE(l.closeButton.max.x, screen.x);
        // The button's lower edge is at or above the card's upper edge, so the two never overlap
        // and a press on one cannot mean the other.
        EXPECT_LE(l.closeButton.max.y, l.card.min.y);
        EXPECT_GE(l.callToAction.min.x, l.card.min.x);
        EXPECT_LE(l.callToAction.max.y, l.card.max.y);
        // The call-to-action may be a tenth smaller than the close button's minimum: 39.6 px at
        // density 1.
        EXPECT_GE(l.callToAction.size().y, 44.0f * density * 0.9f) << "big enough to aim at";
        EXPECT_GE(l.card.min.x, 0.0f);
        EXPECT_LE(l.card.max.y, screen.y);
    }
}

// On a screen whose edges a notch and rounded corners cover, the banner keeps to its corner of
// the safe area, and a full-screen ad still covers the whole screen with its close button and
// card inside the safe area.
TEST(AdLayout, AdsKeepInsideTheSafeArea) {
    struct Case {
        glm::vec2 screen;
        engine::Insets safe;
        AdPosition position;
        glm::vec2 min, max;
    };
    // The first inset is the top and the third the bottom. Upright, the banner starts 141 down and
    // ends at 141 + 150 = 291. On its side, the right edge is 2532 - 141 = 2391 and the left 2391
    // - 960 = 1431. At the bottom it ends at 2532 - 102 = 2430, centred from (1170 - 960) / 2 =
    // 105.
    const std::vector<Case> cases = {
        { { 1170, 2532 }, { 141, 0, 102, 0 }, AdPosition::TopRight, { 210, 141 }, { 1170, 291 } },
        { { 2532, 1170 }, { 0, 141, 63, 141 }, AdPosition::TopRight, { 1431, 0 }, { 2391, 150 } },
        { { 1170, 2532 }, { 141, 0, 102, 0 }, AdPosition::Bottom, { 105, 2280 }, { 1065, 2430 } },
    };
    for (const Case& c : cases) {
        const engine::Rect r = BannerRect(AdSize::Banner(), c.position, c.screen, 3.0f, c.safe);
        EXPECT_EQ(r.min, c.min) << c.screen.x << "x" << c.screen.y;
        EXPECT_EQ(r.max, c.max) << c.screen.x << "x" << c.screen.y;
        const FullScreenLayout l = LayoutFullScreen(c.screen, 3.0f, c.safe);
        EXPECT_EQ(l.screen.min, glm::vec2(0.0f));
        EXPECT_EQ(l.screen.max, c.screen);
        const engine::Rect area = engine::SafeRect(c.screen, c.safe);
        for (const engine::Rect& inside : { l.closeButton, l.card }) {
            EXPECT_GE(inside.min.x, area.min.x);
            EXPECT_GE(inside.min.y, area.min.y);
            EXPECT_LE(inside.max.x, area.max.x);
            EXPECT_LE(inside.max.y, area.max.y);
        }
    }
}

// --- Settings ---

TEST(AdsSdkSettings, TheNetworkReadsItsSettingsAndNamesABadOne) {
    engine::Settings settings;
    // Apart from the latency, which the other tests take as they find it, these values differ from
    // the behaviour seen without settings (fill on, closable after 3 s, 1250 USD), so a setting
    // that is not read shows up.
    settings.Set("ads_fill", "off");
    settings.Set("ads_latency", "5");
    settings.Set("ads_closable_after", "1.5");
    settings.Set("ads_paid_micros", "9000");
    settings.Set("ads_currency", "EUR");
    settings.Set("ads_fail_open", "on");
    auto read = ConfigFromSettings(settings);
    // ConfigFromSettings returns either a config or an error text. This must be an ASSERT, since
    // the std::get below throws on the other alternative; the error text is read only when the
    // check fails.
    ASSERT_TRUE(std::holds_alternative<NetworkConfig>(read)) << std::get<std::string>(read);
    const auto& c = std::get<NetworkConfig>(read);
    EXPECT_FALSE(c.fill);
    EXPECT_EQ(c.latencyFrames, 5);
    EXPECT_EQ(c.closableAfterSeconds, 1.5);
    EXPECT_EQ(c.paidValueMicros, 9000);
    EXPECT_EQ(c.currencyCode, "EUR");
    EXPECT_TRUE(c.failOpen);

    struct Bad {
        const char* key;
        const char* value;
        const char* error;
    };
    // The number cases cover what a plain parse could let through: an empty value, text after the
    // number, a negative and an infinity. The messages quote the value, so an empty one can still
    // be seen.
    for (const Bad& b :
        std::vector<Bad> {
            { "ads_fill", "maybe", "the setting ads_fill takes on or off, got 'maybe'" },
            { "ads_latency", "0",
                "the setting ads_latency takes a whole number of frames, 1 or more, got '0'" },
            { "ads_lifetime", "-1", "the setting ads_lifetime takes seconds, 0 or more, got '-1'" },
            { "ads_lifetime", "", "the setting ads_lifetime takes seconds, 0 or more, got ''" },
            { "ads_lifetime", "2 s",
                "the setting ads_lifetime takes seconds, 0 or more, got '2 s'" },
            { "ads_closable_after", "inf",
                "the setting ads_closable_after takes seconds, 0 or more, got 'inf'" },
            { "ads_currency", "usd",
                "the setting ads_currency takes a three-letter currency code such as USD, got "
                "'usd'" },
        }) {
        // New settings for each case, so that the error can only come from the one bad value and
        // not from a case before it.
        engine::Settings one;
        one.Set(b.key, b.value);
        auto result = ConfigFromSettings(one);
        ASSERT_TRUE(std::holds_alternative<std::string>(result)) << b.key;
        EXPECT_EQ(std::get<std::string>(result), b.error);
    }
}

} // namespace
