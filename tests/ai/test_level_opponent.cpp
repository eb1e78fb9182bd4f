// The levels in the board scene: the search runs off the frame while the board waits, its move
// is played through the board's move execution, and a search whose game is over, changed,
// paused or left never plays into it. Standard still plays inside the frame.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ai/ChessAI.h"
#include "ai/FastBoard.h"
#include "ai/LevelOpponent.h"
#include "board/BoardManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Settings.h"
#include "platform/host/Headless.h"
#include "scenes/Scenes.h"

using ai::LevelOpponent;
using board::BoardManager;

namespace {

constexpr int BOARD_SCENE = 2;
// Black to move after 1. e4 (the FEN the board writes).
constexpr const char* AFTER_E4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";

// The placement field of a FEN.
std::string Placement(const std::string& fen) {
    return fen.substr(0, fen.find(' '));
}

// Whether after is before with one legal move of the side to move played.
bool OneLegalMoveApart(const std::string& before, const std::string& after) {
    ai::fast::FastBoard board;
    if (!board.SetFen(before)) return false;
    ai::fast::MoveList legal;
    board.GenerateLegal(legal);
    for (const ai::fast::Move m : legal) {
        ai::fast::Undo undo;
        (void)board.Make(m, undo);
        const bool same = Placement(board.Fen()) == Placement(after);
        board.Unmake(m, undo);
        if (same) return true;
    }
    return false;
}

class LevelGame : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::Configure("info,rules=off");
        engine::random::SetSeed(11);
        engine::Engine& engine = headless_.engine();
        engine.SetBuildOrder(scenes::GameBuildOrder());
        engine.LoadScene(BOARD_SCENE);
        for (int i = 0; i < 3 && !(BoardManager::Instance && LevelOpponent::Instance); ++i)
            headless_.Step();
        ASSERT_NE(BoardManager::Instance, nullptr);
        ASSERT_NE(LevelOpponent::Instance, nullptr);
    }
    void TearDown() override {
        engine::Settings::Global().Set("level", "3");
        headless_.engine().SetTimeScale(1.0f);
    }

    void SetLevel(int level) { engine::Settings::Global().Set("level", std::to_string(level)); }
    BoardManager& Manager() { return *BoardManager::Instance; }
    void Load(const char* fen) { ASSERT_EQ(Manager().LoadFen(fen), std::nullopt) << fen; }

    // Frames until condition holds, for at most ten seconds of real time.
    template <class Condition> bool StepUntil(Condition condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            headless_.Step();
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // Real time, no frames, until the search has ended and its move waits.
    bool WaitForAnswer() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            if (LevelOpponent::Instance && LevelOpponent::Instance->AnswerWaiting()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    host::HeadlessHost headless_;
};

TEST_F(LevelGame, EveryLevelAnswersThroughTheBoard) {
    for (int level = ai::LEVEL_MIN; level <= ai::LEVEL_MAX; ++level) {
        SetLevel(level);
        Load(AFTER_E4);
        headless_.Step();
        if (level == ai::STANDARD_LEVEL) {
            // In the frame, as always.
            EXPECT_TRUE(Manager().WhiteToMove());
        } else {
            ASSERT_TRUE(StepUntil([&] { return Manager().WhiteToMove(); })) << level;
            EXPECT_EQ(LevelOpponent::Instance->LastLevel(), level);
        }
        EXPECT_TRUE(OneLegalMoveApart(AFTER_E4, Manager().Fen()))
            << ai::LevelName(level) << ": " << Manager().Fen();
        EXPECT_EQ(Manager().MovesPlayed().size(), 1u) << level;
    }
}

TEST_F(LevelGame, BoardWaitsWhileTheSearchRunsAndTheLowLevelsRepeatWithTheSeed) {
    SetLevel(6);
    Load(AFTER_E4);
    headless_.Step();
    EXPECT_TRUE(LevelOpponent::Instance->Thinking());
    EXPECT_FALSE(Manager().WhiteToMove());
    EXPECT_EQ(Manager().Fen(), AFTER_E4);
    ASSERT_TRUE(StepUntil([&] { return Manager().WhiteToMove(); }));
    EXPECT_FALSE(LevelOpponent::Instance->Thinking());

    // Beginner's choice among near moves follows the game's seed.
    std::string first;
    for (int run = 0; run < 2; ++run) {
        SetLevel(1);
        engine::random::SetSeed(5);
        Load(AFTER_E4);
        ASSERT_TRUE(StepUntil([&] { return Manager().WhiteToMove(); }));
        if (run == 0)
            first = Manager().Fen();
        else
            EXPECT_EQ(Manager().Fen(), first);
    }
}

// What happens to a search whose game changes under it: nothing is played into the new state.
TEST_F(LevelGame, ASearchOutlivedByItsPositionPlaysNothing) {
    struct Case {
        const char* name;
        void (*disrupt)(BoardManager&);
    };
    const Case CASES[] = {
        { "resigned", [](BoardManager& b) { b.Resign(); } },
        { "new position",
            [](BoardManager& b) {
                (void)b.LoadFen("r1bqkbnr/pppppppp/2n5/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 1 2");
            } },
        { "new game", [](BoardManager& b) { b.EndGame(); } },
    };
    for (const Case& c : CASES) {
        SetLevel(5);
        Load(AFTER_E4);
        headless_.Step();
        ASSERT_TRUE(LevelOpponent::Instance->Thinking()) << c.name;
        c.disrupt(Manager());
        ASSERT_TRUE(Manager().WhiteToMove()) << c.name;
        const std::string expected = Manager().Fen();
        headless_.Step();
        EXPECT_FALSE(LevelOpponent::Instance->Thinking()) << c.name;
        // Long enough for the dropped search to have ended had it gone on.
        for (int i = 0; i < 20; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            headless_.Step();
        }
        EXPECT_EQ(Manager().Fen(), expected) << c.name;
    }
}

TEST_F(LevelGame, APositionSetUpWhileBlackThinksIsTheOneAnswered) {
    // Black to move in both: the first search's move (for 1. e4) must not be played in the
    // second, where most of its moves are not even legal.
    constexpr const char* OTHER = "4k3/q7/8/8/8/8/8/R3K3 b Q - 0 1";
    SetLevel(5);
    Load(AFTER_E4);
    headless_.Step();
    ASSERT_TRUE(LevelOpponent::Instance->Thinking());
    Load(OTHER);
    ASSERT_TRUE(StepUntil([&] { return Manager().WhiteToMove(); }));
    EXPECT_TRUE(OneLegalMoveApart(OTHER, Manager().Fen())) << Manager().Fen();
}

TEST_F(LevelGame, PausedGameKeepsTheAnswerUntilItGoesOn) {
    // Paused before black's turn starts: Club's search can end on its thread before the frame
    // that started it polls, and the move would be played before the pause.
    SetLevel(4);
    Load(AFTER_E4);
    headless_.engine().SetTimeScale(0.0f);
    headless_.Step();
    ASSERT_TRUE(LevelOpponent::Instance->Thinking());
    ASSERT_TRUE(WaitForAnswer());
    for (int i = 0; i < 5; ++i) headless_.Step();
    EXPECT_EQ(Manager().Fen(), AFTER_E4);
    headless_.engine().SetTimeScale(1.0f);
    headless_.Step();
    EXPECT_TRUE(Manager().WhiteToMove());
    EXPECT_TRUE(OneLegalMoveApart(AFTER_E4, Manager().Fen()));
}

TEST_F(LevelGame, LeavingTheSceneEndsTheSearch) {
    SetLevel(6);
    Load(AFTER_E4);
    headless_.Step();
    ASSERT_TRUE(LevelOpponent::Instance->Thinking());
    const auto started = std::chrono::steady_clock::now();
    headless_.engine().LoadScene(1);
    headless_.Step();
    headless_.Step();
    EXPECT_EQ(LevelOpponent::Instance, nullptr);
    EXPECT_EQ(BoardManager::Instance, nullptr);
    // The search was stopped, not waited out (Master may think for a second).
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(900));
}

TEST_F(LevelGame, AFinishedGameIsNotSearchedAgainAndAgain) {
    SetLevel(4);
    Load("7k/6Q1/6K1/8/8/8/8/8 b - - 0 1"); // black is mated
    const std::string fen = Manager().Fen();
    ASSERT_TRUE(StepUntil([&] { return !LevelOpponent::Instance->Thinking(); }));
    for (int i = 0; i < 5; ++i) {
        headless_.Step();
        EXPECT_FALSE(LevelOpponent::Instance->Thinking());
    }
    EXPECT_EQ(Manager().Fen(), fen);
}

} // namespace
