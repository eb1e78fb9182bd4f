// The views drawn around the board: the status line and the move list never lie over a square,
// the game-over card leaves the whole board in view and folds to a tab and back, and the move
// list keeps the newest move in view.
#include "BoardFixture.h"

#include "platform/engine/UI.h"
#include "ui/GameOverCard.h"

namespace {

engine::UIButton* Button(engine::Engine& e, const std::string& name) {
    for (auto* b : e.FindAll<engine::UIButton>())
        if (b->gameObject()->name == name) return b;
    return nullptr;
}

class Views : public BoardTest, public ::testing::WithParamInterface<glm::vec2> {
protected:
    // The names of the visible UI elements drawn over the centre or a corner of some square;
    // full-screen panels without colour (they only take presses) do not hide anything.
    std::string ElementsOverSquares() {
        std::string over;
        const glm::vec2 screen = engine().screenSize();
        for (auto* element : engine().FindAll<engine::UIElement>()) {
            if (!element->visible()) continue;
            auto* panel = dynamic_cast<engine::UIPanel*>(element);
            if (panel && element->fullScreen && panel->color.w == 0.0f) continue;
            const engine::Rect rect = element->ScreenRect(screen);
            bool covers = false;
            for (int x = 0; x < 8 && !covers; ++x) {
                for (int y = 0; y < 8 && !covers; ++y) {
                    for (glm::vec2 d : { glm::vec2(0), glm::vec2(-0.45f), glm::vec2(0.45f),
                             glm::vec2(-0.45f, 0.45f), glm::vec2(0.45f, -0.45f) }) {
                        covers = covers || rect.Contains(ScreenPoint({ x + d.x, 0, y + d.y }));
                    }
                }
            }
            if (covers) over += element->gameObject()->name + ' ';
        }
        return over;
    }
};

TEST_P(Views, NothingDrawnOverTheBoardCoversASquare) {
    StartScene({ false }, GetParam());
    SetUpFen("6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1");
    PlayWhite(7, 7, 7, 0); // Ra8#
    Frame();
    EXPECT_EQ(ElementsOverSquares(), "") << "while the game goes on";

    engine::UIButton* fold = Button(engine(), "FoldButton");
    ASSERT_TRUE(fold && fold->visible());
    EXPECT_EQ(ElementsOverSquares(), "") << "the card";
    PressAt(fold->ScreenRect(engine().screenSize()).center());
    EXPECT_EQ(ElementsOverSquares(), "") << "the tab";
}

INSTANTIATE_TEST_SUITE_P(Board, Views,
    ::testing::Values(glm::vec2(1280, 720), glm::vec2(1170, 2532), glm::vec2(2532, 1170),
        glm::vec2(720, 1280), glm::vec2(1024, 768), glm::vec2(844, 390)),
    [](const auto& info) {
        return std::to_string(static_cast<int>(info.param.x)) + "x"
            + std::to_string(static_cast<int>(info.param.y));
    });

struct CardCase {
    const char* name;
    const char* fen;
    int fromX, fromY, toX, toY;
    const char* winner;
    const char* ending;
};

class Card : public BoardTest, public ::testing::WithParamInterface<CardCase> { };

TEST_P(Card, NamesTheEndingFoldsAndStillLeads) {
    const CardCase& c = GetParam();
    StartScene();
    SetUpFen(c.fen);
    if (board->isWhiteTurn)
        PlayWhite(c.fromX, c.fromY, c.toX, c.toY);
    else
        PlayBlack(c.fromX, c.fromY, c.toX, c.toY);
    Frame();
    auto text = [&](const char* name) {
        return engine().Find(name)->GetComponent<engine::UIText>()->text;
    };
    EXPECT_EQ(text("WinnerText"), c.winner);
    EXPECT_EQ(text("EndingText"), c.ending);

    // Folding and unfolding go through the real press path and touch nothing but the card.
    const glm::vec2 screen = engine().screenSize();
    engine::UIButton* fold = Button(engine(), "FoldButton");
    engine::UIButton* unfold = Button(engine(), "UnfoldButton");
    engine::UIButton* mainMenu = Button(engine(), "MainMenuButton");
    ASSERT_TRUE(fold && unfold && mainMenu);
    const std::string tiles = Tiles();
    log.clear();
    PressAt(fold->ScreenRect(screen).center());
    EXPECT_FALSE(fold->visible());
    EXPECT_FALSE(mainMenu->visible());
    EXPECT_TRUE(unfold->visible());
    EXPECT_TRUE(Panel()->activeSelf()) << "the panel stays up, folded";
    EXPECT_EQ(engine().timeScale(), 0.0f);
    PressAt(unfold->ScreenRect(screen).center());
    EXPECT_TRUE(mainMenu->visible());
    EXPECT_FALSE(unfold->visible());
    EXPECT_EQ(Tiles(), tiles);
    EXPECT_TRUE(log.records().empty()) << log.records().front().text;

    PressAt(mainMenu->ScreenRect(screen).center());
    EXPECT_EQ(engine().timeScale(), 1.0f);
    Frame();
    Refresh();
    ExpectStartingPosition();
}

INSTANTIATE_TEST_SUITE_P(Board, Card,
    ::testing::Values(CardCase { "Checkmate", "6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1", 7, 7, 7, 0,
                          "White Team Wins!!", "Checkmate" },
        CardCase { "NoLegalMoves", "k4q2/8/8/8/8/8/8/7K b - - 0 1", 2, 0, 2, 6, "Black Team Wins!!",
            "No legal moves" }),
    [](const auto& info) { return std::string(info.param.name); });

// Forty knight moves fill more rows than the panel holds: the newest stay in view, in order.
TEST_F(BoardTest, TheMoveListKeepsTheNewestMoveInView) {
    StartScene();
    for (int i = 0; i < 10; ++i) {
        PlayWhite(1, 7, 2, 5); // Nf3
        PlayBlack(1, 0, 2, 2); // Nf6
        PlayWhite(2, 5, 1, 7); // Ng1
        PlayBlack(2, 2, 1, 0); // Ng8
    }
    Frame();
    std::vector<std::string> numbers, moves;
    for (auto* text : engine().FindAll<engine::UIText>()) {
        if (!text->visible()) continue;
        const std::string& name = text->gameObject()->name;
        if (name == "MoveNumber") numbers.push_back(text->text);
        if (name == "WhiteMove" || name == "BlackMove") moves.push_back(text->text);
    }
    ASSERT_GE(numbers.size(), 4u);
    EXPECT_LT(numbers.size(), 20u) << "more rows than the panel holds";
    EXPECT_EQ(numbers.back(), "20.");
    EXPECT_EQ(numbers[numbers.size() - 2], "19.");
    EXPECT_EQ(moves.back(), "Ng8");
    EXPECT_EQ(moves[moves.size() - 2], "Ng1");
}

} // namespace
