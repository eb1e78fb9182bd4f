// The end of the game: mate and stalemate end it alike (highlights, the two log lines, the
// panel, the stopped clock, the winner text), the panel's buttons and EndGame's fresh start.
#include "tests/board/BoardFixture.h"

#include "platform/engine/UI.h"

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

} // namespace
