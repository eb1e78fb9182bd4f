// Leaving a game from the pause card: resigning (once confirmed) hands the game to black, a
// confirmed new game sets up a fresh board; both leave no saved game behind.
#include "tests/board/BoardFixture.h"

#include "board/GameStatus.h"
#include "board/SavedGame.h"
#include "platform/engine/UI.h"
#include "ui/MainMenu.h"
#include "ui/PauseMenu.h"

namespace {

class LeaveTest : public SavedGameTest {
protected:
    void SetUp() override {
        SavedGameTest::SetUp();
        ui::PauseMenu::GameIsPaused = false;
    }
    void TearDown() override {
        SavedGameTest::TearDown();
        ui::PauseMenu::GameIsPaused = false;
    }
    // A click on a shown button, as the UI dispatch makes it.
    void Click(const char* name) {
        engine::GameObject* object = engine().Find(name);
        ASSERT_NE(object, nullptr) << name;
        auto* button = object->GetComponent<engine::UIButton>();
        ASSERT_TRUE(button && button->visible()) << name << " is not shown";
        button->Click();
    }
    void Escape() {
        engine().input().QueueKey(engine::keys::Escape);
        Frame();
    }
    bool Shown(const char* name) { return engine().Find(name)->activeInHierarchy(); }
    std::string Winner() {
        return engine().Find("WinnerText")->GetComponent<engine::UIText>()->text;
    }
};

TEST_F(LeaveTest, ResignHandsTheGameToBlackOnceWhoeverIsToMove) {
    for (bool blackToMove : { false, true }) {
        SCOPED_TRACE(blackToMove ? "black to move" : "white to move");
        StartScene({ true });
        int ended = 0;
        engine::Tracked listener;
        board->GameEnded().Connect(&listener, [&ended](board::GameEnding ending) {
            EXPECT_EQ(ending, board::GameEnding::WhiteResigned);
            ++ended;
        });
        Tap(3, 6);
        if (blackToMove) {
            // Escape in the frame of white's move: the card is up before the computer answers.
            engine().input().QueueKey(engine::keys::Escape);
            Tap(3, 4);
        } else {
            Tap(3, 4);
            Frame(); // the computer answers
            Escape();
        }
        ASSERT_EQ(board->isWhiteTurn, !blackToMove);
        ASSERT_TRUE(Shown("PausePanel"));
        ASSERT_TRUE(ui::MainMenu::CanContinue());
        const std::string fen = board->Fen();

        Click("ResignButton");
        EXPECT_TRUE(Shown("ResignQuestionPanel"));
        EXPECT_FALSE(Panel()->activeSelf()) << "nothing is given up before the answer";
        EXPECT_EQ(log.Count("White resigns"), blackToMove ? 1 : 0);
        Click("ResignConfirmButton");
        Frame();
        Frame();
        EXPECT_FALSE(Shown("ResignQuestionPanel"));
        EXPECT_TRUE(Panel()->activeSelf());
        EXPECT_FALSE(Shown("PausePanel"));
        EXPECT_FALSE(ui::PauseMenu::GameIsPaused);
        EXPECT_EQ(engine().timeScale(), 0.0f);
        EXPECT_EQ(Winner(), "Black Team Wins!!");
        EXPECT_EQ(
            engine().Find("EndingText")->GetComponent<engine::UIText>()->text, "White resigned");
        EXPECT_EQ(board->Fen().substr(0, fen.find(' ')), fen.substr(0, fen.find(' ')))
            << "no move follows a resignation";
        EXPECT_FALSE(ui::MainMenu::CanContinue());
        EXPECT_EQ(board::StatusText(*board), "White resigned · Black wins");
        EXPECT_TRUE(board->IsGameOver());

        // The board takes no more presses, even with nothing over it.
        Panel()->SetActive(false);
        Tap(4, 6);
        EXPECT_EQ(board->SelectedPiece(), nullptr);
        EXPECT_EQ(Tiles(), "none");
        Panel()->SetActive(true);

        Escape(); // the pause card over the game-over card offers no Resign
        EXPECT_TRUE(Shown("PausePanel"));
        EXPECT_FALSE(Shown("ResignButton"));
        EXPECT_TRUE(Shown("OptionsButton"));
        board->Resign(); // and the board itself takes no second resignation
        Escape();
        EXPECT_FALSE(Shown("PausePanel"));
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(log.Count("White resigns"), blackToMove ? 2 : 1);

        Click("MainMenuButton");
        EXPECT_EQ(CountOn(engine::log::Channel::Board, "Black team wins"), blackToMove ? 2 : 1);
        EXPECT_EQ(engine().timeScale(), 1.0f);
    }
}

TEST_F(LeaveTest, NewGameAsksFirstAndThenStartsAfresh) {
    StartScene();
    PlayWhite(3, 6, 3, 4);
    PlayBlack(3, 1, 3, 3);
    const std::string fen = board->Fen();
    Escape();
    Click("NewGameButton");
    EXPECT_TRUE(Shown("NewGameConfirmPanel"));
    Click("NewGameCancelButton");
    EXPECT_FALSE(Shown("NewGameConfirmPanel"));
    EXPECT_TRUE(Shown("PausePanel"));
    Click("NewGameButton");
    Escape();
    EXPECT_FALSE(Shown("PausePanel"));
    Escape();
    EXPECT_FALSE(Shown("NewGameConfirmPanel")) << "Escape closed the question";
    EXPECT_EQ(board->Fen(), fen);

    Click("NewGameButton");
    Click("NewGameConfirmButton");
    EXPECT_FALSE(ui::MainMenu::CanContinue());
    Frame(); // the board scene loads again
    Frame();
    Refresh();
    ExpectStartingPosition();
    EXPECT_FALSE(ui::PauseMenu::GameIsPaused);
    EXPECT_EQ(engine().timeScale(), 1.0f);
    EXPECT_FALSE(Shown("PausePanel"));
}

} // namespace
