// The ad routine the board manager starts every frame: the banner's removal four seconds of game
// time after the scene starts, its bounded number while the clock stands still, and the
// "FirstTime" gate of the interstitial.
#include "tests/board/BoardFixture.h"

#include "ads/AdmobBanner.h"
#include "ads/AdmobInterstitial.h"
#include "platform/ads_sdk/AdLayout.h"
#include "platform/ads_sdk/AdNetwork.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/UI.h"
#include "ui/StatusLine.h"

using ads::AdmobBanner;

namespace {

using engine::log::Channel;

// The board scene's own banner wrapper shows its ad until 4 seconds of game time after the
// scene starts; a view made after that is gone within a frame.
TEST_F(BoardTest, TheBannerShowsUntilFourSecondsOfGameTimeAfterTheSceneStarts) {
    StartScene();
    AdmobBanner* banner = AdmobBanner::_instance.get();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(log.Count("Creating banner view"), 1);
    EXPECT_EQ(log.Count("Loading banner ad."), 1);
    const double started = engine().time();
    int framesShown = 0;
    while (engine().time() < started + 4.0 - 1e-6) {
        EXPECT_TRUE(banner->_bannerView) << "at " << engine().time();
        framesShown += ads_sdk::Network::Get().Banners().size() == 1 ? 1 : 0;
        Frame();
    }
    EXPECT_GT(framesShown, 200) << "the banner's ad arrived and stayed up";
    EXPECT_FALSE(banner->_bannerView) << "at " << engine().time();
    EXPECT_TRUE(ads_sdk::Network::Get().Banners().empty()) << "and it left the screen";
    banner->LoadAd();
    EXPECT_TRUE(banner->_bannerView);
    Frame();
    EXPECT_FALSE(banner->_bannerView);
}

TEST_F(BoardTest, WhileTheClockStandsStillTheBannerStaysAndRoutinesStayFew) {
    StartScene({ false }, { 1280, 720 }, [](engine::Engine& e) { e.SetTimeScale(0.0f); });
    AdmobBanner* banner = AdmobBanner::_instance.get();
    ASSERT_NE(banner, nullptr);
    size_t most = engine().waitingRoutines();
    for (int i = 0; i < 10000; ++i) {
        Frame();
        most = std::max(most, engine().waitingRoutines());
    }
    EXPECT_TRUE(banner->_bannerView);
    EXPECT_EQ(ads_sdk::Network::Get().Banners().size(), 1u) << "its ad arrives all the same";
    EXPECT_LE(most, 2u);
    engine().SetTimeScale(1.0f);
    for (int i = 0; i < 239; ++i) Frame();
    EXPECT_TRUE(banner->_bannerView) << "not before 4 s of running clock";
    Frame();
    EXPECT_FALSE(banner->_bannerView) << "4 s after the clock runs again";
}

// "FirstTime" counts board-scene starts; from the third on, each board scene shows one
// interstitial once it has loaded, and says once that none is ready when none has loaded in time.
TEST_F(BoardTest, TheGateShowsOneInterstitialPerBoardSceneFromTheThirdGame) {
    const std::string notReady = "Interstitial ad is not ready yet.";
    const std::string showing = "Showing interstitial ad.";
    auto& store = engine::KeyValueStore::Default();
    auto& network = ads_sdk::Network::Get();
    for (int game = 1; game <= 5; ++game) {
        log.clear();
        network.config().fill = game != 5;
        if (game == 1) {
            StartScene();
        } else {
            engine().LoadScene(0);
            Frame();
        }
        for (int i = 0; i < 300; ++i) Frame();
        EXPECT_EQ(store.GetInt("FirstTime"), game) << "counted per scene start, not per frame";
        const bool open = game >= 3;
        EXPECT_EQ(CountOn(Channel::Ads, showing), open && game != 5 ? 1 : 0) << "game " << game;
        EXPECT_EQ(CountOn(Channel::Ads, notReady), game == 5 ? 1 : 0) << "game " << game;
        auto shown = network.FullScreen();
        EXPECT_EQ(shown.has_value(), open && game != 5) << "game " << game;
        if (!shown) continue;
        EXPECT_EQ(shown->format, ads_sdk::AdFormat::Interstitial);
        EXPECT_FALSE(network.CloseFullScreen());
        Frame();
        Frame();
        EXPECT_EQ(CountOn(Channel::Ads, "Interstitial ad full screen content closed."), 1);
        for (int i = 0; i < 300; ++i) Frame();
        EXPECT_EQ(CountOn(Channel::Ads, showing), 1) << "once per board scene";
    }
    EXPECT_EQ(CountOn(Channel::Ads,
                  "interstitial ad failed to load an ad with error : Code: 3, Message: No ad to "
                  "show., Domain: chess3d.ads"),
        1);
    for (const auto& r : log.records()) {
        if (r.text == notReady) {
            EXPECT_EQ(r.level, engine::log::Level::Error);
        }
    }
}

// The interstitial waits for a break in play: the board takes no press until the ad has shown
// and closed, the ad opens no sooner than 0.6 s after any press, and an ad that comes too late
// never interrupts the game.
TEST_F(BoardTest, TheInterstitialComesBeforeTheFirstPressAndNeverMidGame) {
    auto& network = ads_sdk::Network::Get();
    engine::KeyValueStore::Default().SetInt("FirstTime", 2); // this is the third game
    StartScene({ false, true });
    ASSERT_TRUE(board->InAdBreak());
    const auto statusText
        = [&] { return engine().Find("StatusText")->GetComponent<engine::UIText>()->text; };
    EXPECT_EQ(statusText(), ui::StatusLine::BREAK_TEXT) << "the line says why taps wait";
    // Tapping on the board while the ad loads: nothing is selected, and the ad does not open
    // while presses keep coming.
    for (int tap = 0; tap < 3; ++tap) {
        Tap(3, 6);
        EXPECT_EQ(board->SelectedPiece(), nullptr) << "tap " << tap;
        for (int i = 0; i < 20; ++i) {
            EXPECT_FALSE(network.FullScreen()) << "within 0.6 s of a press, tap " << tap;
            Frame();
        }
    }
    int frames = 0;
    while (!network.FullScreen() && frames < 60) {
        Frame();
        ++frames;
    }
    ASSERT_TRUE(network.FullScreen()) << "the ad opens once the presses stop";
    EXPECT_GE(engine().secondsSincePress(), board::BoardManager::AD_AFTER_PRESS);
    EXPECT_TRUE(board->InAdBreak());
    host->RunFrames(200); // its countdown
    ASSERT_FALSE(network.CloseFullScreen());
    Frame();
    Frame();
    EXPECT_FALSE(board->InAdBreak());
    EXPECT_EQ(statusText(), "White to move · Move 1");
    Tap(3, 6);
    EXPECT_EQ(board->SelectedPiece(), At(3, 6)) << "the game begins once the ad has closed";

    // An ad that has not loaded within the wait: the game begins without it, and when it comes
    // it stays away for the rest of the game.
    log.clear();
    network.config().latencyFrames = 200;
    engine().LoadScene(0);
    Frame();
    Refresh();
    host->RunFrames(static_cast<int>(board::BoardManager::AD_BREAK_WAIT * 60.0) + 2);
    EXPECT_FALSE(board->InAdBreak());
    EXPECT_EQ(CountOn(Channel::Ads, "Interstitial ad is not ready yet."), 1);
    Tap(3, 6);
    EXPECT_EQ(board->SelectedPiece(), At(3, 6));
    host->RunFrames(200);
    EXPECT_TRUE(ads::AdmobInterstitial::_instance->CanShowInterstitialAd()) << "it came";
    EXPECT_FALSE(network.FullScreen()) << "and never opens mid-game";
    EXPECT_EQ(CountOn(Channel::Ads, "Showing interstitial ad."), 0);
}

} // namespace

// The banner sits at the top-right corner, 320x50 scaled by the screen's density, and the board
// camera's fit leaves it room: no corner of any square lies under it, from 16:9 landscape to a
// phone held upright.
TEST_F(BoardTest, TheBannerCoversNoSquareOnAnyScreen) {
    struct Screen {
        glm::vec2 size;
        float density;
    };
    const Screen screens[]
        = { { { 1280, 720 }, 1.0f }, { { 1920, 1080 }, 1.5f }, { { 1024, 768 }, 1.0f },
              { { 2532, 1170 }, 3.0f }, { { 720, 1280 }, 2.0f }, { { 1170, 2532 }, 3.0f } };
    for (const Screen& screen : screens) {
        StartScene(
            { false }, screen.size, [&](engine::Engine& e) { e.SetScreenDensity(screen.density); });
        for (int i = 0; i < 30; ++i) Frame();
        const auto banners = ads_sdk::Network::Get().Banners();
        ASSERT_EQ(banners.size(), 1u);
        const engine::Rect rect = ads_sdk::BannerRect(
            banners[0].size, banners[0].position, screen.size, screen.density);
        const std::string at = std::to_string(int(screen.size.x)) + "x"
            + std::to_string(int(screen.size.y)) + " at density " + std::to_string(screen.density);
        EXPECT_NEAR(rect.size().x, 320.0f * screen.density, 0.5f) << at;
        EXPECT_NEAR(rect.size().y, 50.0f * screen.density, 0.5f) << at;
        EXPECT_NEAR(rect.max.x, screen.size.x, 0.5f) << at;
        EXPECT_NEAR(rect.min.y, 0.0f, 0.5f) << at;
        for (int x = 0; x <= 8; ++x)
            for (int y = 0; y <= 8; ++y) {
                const glm::vec2 corner = ScreenPoint({ x - 0.5f, 0.0f, y - 0.5f });
                EXPECT_FALSE(rect.Contains(corner))
                    << "the corner " << x - 0.5f << "," << y - 0.5f << " of the board lies under "
                    << "the banner on " << at;
            }
    }
}
