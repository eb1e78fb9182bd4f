// The questions asked before one tap loses something, tried on the real scenes by taps where the
// buttons show: Play over a kept game, Resign on the pause card. Each card is opaque and drawn
// over everything it covers, and its answers do what they say.
#include "board/BoardManager.h"
#include "board/GameStatus.h"
#include "board/SavedGame.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/UI.h"
#include "platform/host/Headless.h"
#include "scenes/Scenes.h"
#include "ui/PauseMenu.h"
#include "ui/Question.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace {

// Both are indices into the list from GameBuildOrder, so they must follow its order.
constexpr int MAIN_MENU = 1;
constexpr int BOARD = 2;
// The FEN is the position after the two moves, so the two fields must change together. It differs
// from START_FEN, which lets a test tell a new game from this one.
const board::SavedGameData KEPT { { "e2e4", "e7e5" },
    "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2" };

// The parameter is the screen size in pixels. The host is made by the first Load and kept for
// later ones, so a test can move between scenes in one running engine, while the two files carry
// the stored state.
class QuestionTest : public ::testing::TestWithParam<glm::vec2> {
protected:
    void SetUp() override {
        // The process id and the size keep tests that run at the same time in separate processes
        // off each other's files, as in "1234-1280x720". Tests of one size in one process do share
        // a name, hence the removal below.
        const std::string name = std::to_string(::getpid()) + "-"
            + std::to_string(static_cast<int>(GetParam().x)) + "x"
            + std::to_string(static_cast<int>(GetParam().y));
        storeFile = std::filesystem::path(::testing::TempDir()) / ("questions-" + name + ".txt");
        gameFile = storeFile;
        gameFile += ".game";
        std::filesystem::remove(storeFile);
        std::filesystem::remove(gameFile);
        engine::KeyValueStore::SetDefaultPath(storeFile);
        board::SavedGame::SetFile(gameFile);
        // The flag is static and outlives the engine, and the resign test ends with the pause
        // panel open, so it is cleared on both sides of a test.
        ui::PauseMenu::GameIsPaused = false;
    }
    void TearDown() override {
        // The host goes first, so anything written while it shuts down still lands in this test's
        // files, which are then deleted.
        host.reset();
        engine::KeyValueStore::SetDefaultPath({});
        board::SavedGame::SetFile({});
        std::filesystem::remove(storeFile);
        std::filesystem::remove(gameFile);
        ui::PauseMenu::GameIsPaused = false;
    }

    void Load(int scene) {
        if (!host) {
            host = std::make_unique<host::HeadlessHost>(GetParam());
            host->engine().SetBuildOrder(scenes::GameBuildOrder());
        }
        host->engine().LoadScene(scene);
        host->Step();
    }
    engine::Engine& engine() { return host->engine(); }
    template <class T> T* Part(const char* name) {
        engine::GameObject* object = engine().Find(name);
        return object ? object->GetComponent<T>() : nullptr;
    }
    // A function that returns a value cannot use ASSERT, so a missing element is recorded as a
    // failure and an empty rectangle is returned.
    engine::Rect RectOf(const char* name) {
        auto* element = Part<engine::UIElement>(name);
        EXPECT_NE(element, nullptr) << name;
        return element ? element->ScreenRect(engine().screenSize()) : engine::Rect {};
    }
    // An object counts as hidden when it is missing, switched off itself or under a parent that is
    // switched off.
    bool Shown(const char* name) {
        const engine::GameObject* object = engine().Find(name);
        return object && object->activeInHierarchy();
    }
    // A tap where the button shows: it reaches the button only when nothing over it takes it.
    void Tap(const char* name) {
        auto* button = Part<engine::UIButton>(name);
        ASSERT_TRUE(button && button->visible()) << name << " is not shown";
        const glm::vec2 at = button->ScreenRect(engine().screenSize()).center();
        // Press and release get a step each, so they arrive one after the other, and the second
        // step lets whatever the tap set off take place before the caller checks it.
        engine().input().QueuePress(at);
        host->Step();
        engine().input().QueueRelease(at);
        host->Step();
    }
    std::string Answers() { return ui::Question::OpenAnswers(engine()); }
    // The question's card is opaque, and a press where a button of the screen under it shows
    // lands on the question (its dimmed panel, its card or an answer), never on that button.
    void ExpectCovers(const char* question, const std::vector<const char*>& under) {
        // The names are built from the prefix: "Play" gives "PlayQuestionPanel" and
        // "PlayQuestionCard".
        const std::string panel = std::string(question) + "QuestionPanel";
        const std::string card = std::string(question) + "QuestionCard";
        EXPECT_EQ(Part<engine::UIPanel>(card.c_str())->color.w, 1.0f) << card;
        for (const char* name : under) {
            const engine::UIElement* top = engine::HitTest(engine(), RectOf(name).center());
            ASSERT_NE(top, nullptr) << name;
            // The climb starts at the element that was hit, so a hit on the panel itself counts.
            // Running out of parents leaves null, which means the press landed outside the
            // question.
            const engine::GameObject* object = top->gameObject();
            while (object && object->name != panel) object = object->parent();
            EXPECT_NE(object, nullptr)
                << name << " is reached through the question by " << top->gameObject()->name;
        }
    }

    std::filesystem::path storeFile;
    std::filesystem::path gameFile;
    std::unique_ptr<host::HeadlessHost> host;
};

TEST_P(QuestionTest, PlayOverAKeptGameAsksFirst) {
    // Nothing kept: Play starts the board at once, and asks nothing.
    Load(MAIN_MENU);
    EXPECT_FALSE(Shown("ContinueButton"));
    Tap("PlayButton");
    EXPECT_EQ(engine().activeSceneIndex(), BOARD);

    ASSERT_TRUE(board::SavedGame::Write(KEPT));
    // The menu is loaded again after the write, because the one seen earlier was built with
    // nothing kept.
    Load(MAIN_MENU);
    // Continue leads: first and the largest button.
    const engine::Rect resume = RectOf("ContinueButton");
    for (const char* other : { "PlayButton", "RewardButton", "SettingsButton", "QuitButton" }) {
        const engine::Rect rect = RectOf(other);
        // Screen y grows downward, so a smaller y is higher: Continue must end before any of the
        // others begins.
        EXPECT_LT(resume.max.y, rect.min.y) << other;
        EXPECT_GT(resume.size().x * resume.size().y, rect.size().x * rect.size().y) << other;
    }
    EXPECT_EQ(Answers(), "none");
    Tap("PlayButton");
    EXPECT_EQ(engine().activeSceneIndex(), MAIN_MENU);
    EXPECT_EQ(Answers(), "PlayConfirmButton PlayCancelButton");
    EXPECT_EQ(Part<engine::UIText>("PlayQuestionTitle")->text, "Start a new game?");
    EXPECT_EQ(Part<engine::UIText>("PlayQuestionLine")->text, "The game in progress will be lost.");
    EXPECT_EQ(Part<engine::UIButton>("PlayConfirmButton")->label, "New Game");
    EXPECT_EQ(Part<engine::UIButton>("PlayCancelButton")->label, "Cancel");
    ExpectCovers("Play", { "ContinueButton", "PlayButton", "RewardButton", "QuitButton" });

    Tap("PlayCancelButton");
    EXPECT_EQ(Answers(), "none");
    EXPECT_EQ(engine().activeSceneIndex(), MAIN_MENU);
    EXPECT_TRUE(board::SavedGame::Load().has_value()) << "Cancel keeps the game";

    // Asking a second time also shows that Cancel leaves the question ready to open again.
    Tap("PlayButton");
    Tap("PlayConfirmButton");
    EXPECT_EQ(engine().activeSceneIndex(), BOARD);
    EXPECT_FALSE(board::SavedGame::Load().has_value());
    ASSERT_NE(board::BoardManager::Instance, nullptr);
    // The kept game would give a FEN with both e-pawns advanced, so this shows that the board did
    // not resume it.
    EXPECT_EQ(board::BoardManager::Instance->Fen(), board::BoardManager::START_FEN);
}

TEST_P(QuestionTest, ResignAsksFirstAndIsGoneOnceTheGameIsOver) {
    Load(BOARD);
    board::BoardManager* board = board::BoardManager::Instance;
    ASSERT_NE(board, nullptr);
    Tap("PauseButton");
    ASSERT_TRUE(Shown("PausePanel"));
    // Measured while Resign is still in the column, for the comparison after the game is over.
    const float optionsBefore = RectOf("OptionsButton").min.y;

    Tap("ResignButton");
    EXPECT_EQ(Answers(), "ResignConfirmButton ResignCancelButton");
    EXPECT_EQ(Part<engine::UIText>("ResignQuestionTitle")->text, "Resign this game?");
    EXPECT_EQ(Part<engine::UIButton>("ResignConfirmButton")->label, "Resign");
    EXPECT_EQ(Part<engine::UIButton>("ResignCancelButton")->label, "Cancel");
    ExpectCovers("Resign", { "ResumeButton", "NewGameButton", "ResignButton", "PauseQuitButton" });
    Tap("ResignCancelButton");
    EXPECT_EQ(Answers(), "none");
    // Cancel goes back one level only: the pause card stays open and the game goes on.
    EXPECT_TRUE(Shown("PausePanel"));
    EXPECT_FALSE(board->IsGameOver());

    Tap("ResignButton");
    Tap("ResignConfirmButton");
    EXPECT_TRUE(board->IsGameOver());
    EXPECT_FALSE(Shown("PausePanel"));
    EXPECT_EQ(board::StatusText(*board), "White resigned · Black wins");
    // The line is checked both as worked out from the board and as drawn, so a label left stale
    // fails here.
    EXPECT_EQ(Part<engine::UIText>("StatusText")->text, "White resigned · Black wins");

    // Paused over the finished game: the column closes up where Resign was.
    Tap("PauseButton");
    ASSERT_TRUE(Shown("PausePanel"));
    EXPECT_FALSE(Shown("ResignButton"));
    EXPECT_LT(RectOf("OptionsButton").min.y, optionsBefore);
    EXPECT_EQ(Answers(), "none");
}

// The settings card is opaque too, over the main menu's card.
TEST_P(QuestionTest, SettingsCardIsOpaque) {
    Load(MAIN_MENU);
    Tap("SettingsButton");
    // The card's name lacks the "Question" part that ExpectCovers adds, so its alpha is read
    // directly.
    EXPECT_EQ(Part<engine::UIPanel>("SettingsCard")->color.w, 1.0f);
}

// Each test runs once per size. The last three are phone shapes at three times their base size, so
// 390 by 844 becomes 1170 by 2532, and the layout is tried both tall and wide.
INSTANTIATE_TEST_SUITE_P(Screens, QuestionTest,
    ::testing::Values(glm::vec2(1280, 720), glm::vec2(800, 600), glm::vec2(390 * 3, 844 * 3),
        glm::vec2(844 * 3, 390 * 3), glm::vec2(360 * 3, 640 * 3)));

} // namespace
