// The end of the game: mate and stalemate end it alike (highlights, the two log lines, the
// panel, the stopped clock, the winner text), the panel's buttons, EndGame's fresh start, and the
// ad routine started every frame (the banner's removal, its bounded number while the clock
// stands still, the "FirstTime" gate).
#include "BoardFixture.h"

#include "ads/AdmobBanner.h"
#include "ads/AdmobInterstitial.h"
#include "platform/ads_sdk/AdNetwork.h"
#include "platform/engine/UI.h"

using ads::AdmobBanner;
using ads::AdmobInterstitial;
using ai::ChessAI;
using rules::Chessman;

namespace {

using engine::log::Channel;

constexpr const char* RESPONSE = "Average Response Time of computer (in seconds): ";

engine::UIButton* Button(engine::Engine& e, const std::string& name) {
    for (auto* b : e.FindAll<engine::UIButton>())
        if (b->gameObject()->name == name) return b;
    return nullptr;
}

struct EndCase {
    const char* name;
    const char* fen;
    int fromX, fromY, toX, toY;
    const char* tiles; // after the last move
    const char* winnerText;
    const char* endLog;
};

const EndCase ENDS[] = {
    // Ra1-a8 mates the king behind its pawns.
    { "white mates", "6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1", 7, 7, 7, 0, "red 7,0 check 1,0",
        "White Team Wins!!", "White team wins" },
    { "black mates", "r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", 7, 0, 7, 7, "red 7,7 check 1,7",
        "Black Team Wins!!", "Black team wins" },
    // Qf8-f2 leaves the white king on h1 without a move and out of check: white loses too.
    { "stalemate", "k4q2/8/8/8/8/8/8/7K b - - 0 1", 2, 0, 2, 6, "red 2,6", "Black Team Wins!!",
        "Black team wins" },
};

class Ends : public BoardTest, public ::testing::WithParamInterface<EndCase> { };

TEST_P(Ends, TheSideToMoveWithoutAMoveLoses) {
    const EndCase& c = GetParam();
    StartScene();
    SetUpFen(c.fen);
    log.clear();
    if (board->isWhiteTurn)
        PlayWhite(c.fromX, c.fromY, c.toX, c.toY);
    else
        PlayBlack(c.fromX, c.fromY, c.toX, c.toY);

    EXPECT_EQ(log.Count("CheckMate"), 1);
    EXPECT_EQ(log.Count(std::string(RESPONSE) + "0"), 1) << "no opponent, no response time";
    EXPECT_EQ(Tiles(), c.tiles);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_TRUE(Panel()->activeSelf());
    EXPECT_EQ(engine().timeScale(), 0.0f);

    Frame(); // the winner text's first step runs once the panel shows
    auto* winner = engine().Find("WinnerText")->GetComponent<engine::UIText>();
    EXPECT_EQ(winner->text, c.winnerText);
    board->isWhiteTurn = !board->isWhiteTurn;
    Frame();
    EXPECT_EQ(winner->text, c.winnerText) << "set once, never again";
    board->isWhiteTurn = !board->isWhiteTurn;

    // Through the real press path: the panel's button resets the board and leaves.
    engine::UIButton* mainMenu = Button(engine(), "MainMenuButton");
    ASSERT_NE(mainMenu, nullptr);
    PressAt(mainMenu->ScreenRect(engine().screenSize()).center());
    EXPECT_EQ(log.Count(c.endLog), 1);
    EXPECT_EQ(engine().timeScale(), 1.0f) << "the clock runs again before the load";
    Frame();
    Refresh();
    ExpectStartingPosition();
    EXPECT_FALSE(Panel()->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Board, Ends, ::testing::ValuesIn(ENDS), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

TEST_F(BoardTest, AnEscapeFromCheckKeepsTheGameGoing) {
    StartScene();
    SetUpFen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    log.clear();
    PlayWhite(7, 7, 7, 0); // check, but the king can step aside
    EXPECT_EQ(Tiles(), "check 3,0");
    EXPECT_EQ(log.Count("CheckMate"), 0);
    EXPECT_FALSE(Panel()->activeSelf());
    EXPECT_EQ(engine().timeScale(), 1.0f);
}

TEST_F(BoardTest, TheResponseTimeIsReportedInSeconds) {
    StartScene({ true });
    ASSERT_NE(ChessAI::Instance, nullptr);
    const std::pair<int64_t, const char*> cases[] = {
        { 1234, "1.234" }, { 2500, "2.5" }, { 1000, "1" }, { 7, "0.007" },
        { 100000000, "100000" }, // plain decimals, never the exponent form
    };
    for (const auto& [milliseconds, text] : cases) {
        SetUpFen("6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1");
        Panel()->SetActive(false);
        ChessAI::Instance->averageResponseTime = milliseconds;
        log.clear();
        PlayWhite(7, 7, 7, 0);
        EXPECT_EQ(log.Count(RESPONSE + std::string(text)), 1) << milliseconds;
    }
}

TEST_F(BoardTest, TheQuitButtonQuits) {
    StartScene();
    SetUpFen("6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1");
    PlayWhite(7, 7, 7, 0);
    engine::UIButton* quit = Button(engine(), "QuitButton");
    ASSERT_NE(quit, nullptr);
    PressAt(quit->ScreenRect(engine().screenSize()).center());
    EXPECT_EQ(CountOn(Channel::Ui, "Quit Game!!"), 1);
    EXPECT_TRUE(engine().quitRequested());
}

TEST_F(BoardTest, EndGameGivesAFreshStart) {
    StartScene();
    PlayWhite(3, 6, 3, 4);
    PlayBlack(4, 1, 4, 3);
    PlayWhite(3, 4, 4, 3);
    PlayBlack(4, 0, 4, 1); // black's queen steps out
    Tap(4, 3); // a white pawn picked, its tiles shown
    ASSERT_TRUE(board->SelectedChessman);
    std::vector<engine::Weak<engine::GameObject>> before = board->GetActiveChessmans();
    log.clear();
    board->EndGame();
    EXPECT_EQ(log.Count("Black team wins"), 1);
    ExpectStartingPosition();
    EXPECT_EQ(Tiles(), "none");
    EXPECT_FALSE(board->SelectedChessman) << "the picked piece was removed";
    Frame();
    for (const auto& old : before) EXPECT_FALSE(old) << "every old piece is gone";
    ExpectStartingPosition();
    EXPECT_EQ(engine().FindAll<Chessman>().size(), 32u);
}

// --- The ad routine ---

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
// interstitial, the first time one is loaded, and says at most once that none is ready.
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
        EXPECT_EQ(CountOn(Channel::Ads, notReady), open ? 1 : 0) << "game " << game;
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

} // namespace
