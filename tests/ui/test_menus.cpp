// The menu components: scene flow of the forward buttons, the pause toggle and its clock, the
// quit handlers' log lines and the turntable's speed against game time.
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "ui/CameraRotate.h"
#include "ui/MainMenu.h"
#include "ui/PauseMenu.h"
#include "ui/Welcome.h"

#include <gtest/gtest.h>

using ui::CameraRotate;
using ui::MainMenu;
using ui::PauseMenu;
using ui::Welcome;

namespace {

constexpr double DT = 1.0 / 60.0;

struct MenuTest : ::testing::Test {
    engine::Engine engine;
    engine::log::Capture log;
    void SetUp() override {
        PauseMenu::GameIsPaused = false;
        engine.SetBuildOrder({ { "Welcome", [](engine::Engine&) {} },
            { "MainMenu", [](engine::Engine&) {} }, { "Board", [](engine::Engine&) {} } });
        engine.LoadScene(0);
    }
    void PressEscape() {
        engine.input().QueueKey(engine::keys::Escape);
        engine.Frame(DT);
    }
};

TEST_F(MenuTest, ForwardButtonsLoadTheNextSceneAtFrameEnd) {
    auto* welcome = engine.CreateObject("w")->AddComponent<Welcome>();
    welcome->StartGame();
    EXPECT_EQ(engine.activeSceneIndex(), 1) << "outside a frame the load is immediate";
    // A press inside a frame's updates: the scene it leaves runs to the end of that frame. The
    // clicker goes with the scene, so what it saw is kept outside it.
    struct Clicker : engine::Component {
        int* seen = nullptr;
        void Update() override {
            gameObject()->GetComponent<MainMenu>()->PlayGame();
            *seen = gameObject()->engine().activeSceneIndex();
        }
    };
    int seen = -1;
    auto* o = engine.CreateObject("m");
    o->AddComponent<MainMenu>();
    o->AddComponent<Clicker>()->seen = &seen;
    engine.Frame(DT);
    EXPECT_EQ(seen, 1) << "right after the press the main menu is still the active scene";
    EXPECT_EQ(engine.activeSceneIndex(), 2);
}

TEST_F(MenuTest, QuitHandlersLogAndQuit) {
    engine.CreateObject("m")->AddComponent<MainMenu>()->QuitGame();
    EXPECT_TRUE(log.Contains("Quit Game!"));
    EXPECT_TRUE(engine.quitRequested());
    engine::Engine other;
    other.CreateObject("p")->AddComponent<PauseMenu>()->Quit();
    EXPECT_TRUE(log.Contains("Quit Game!!"));
    EXPECT_TRUE(other.quitRequested());
}

TEST_F(MenuTest, EscapeTogglesThePanelAndTheClock) {
    auto* panel = engine.CreateObject("PausePanel");
    panel->SetActive(false);
    auto* pause = engine.CreateObject("pause")->AddComponent<PauseMenu>();
    pause->pauseMenuUI = panel;
    engine.Frame(DT);

    PressEscape();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(engine.timeScale(), 0.0f);
    EXPECT_TRUE(PauseMenu::GameIsPaused);
    engine.Frame(DT);
    EXPECT_TRUE(PauseMenu::GameIsPaused) << "only a key press toggles";

    PressEscape();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(engine.timeScale(), 1.0f);
    EXPECT_FALSE(PauseMenu::GameIsPaused);
}

TEST_F(MenuTest, ResumeWhenNotPausedAndPauseOverAStoppedClock) {
    auto* panel = engine.CreateObject("PausePanel");
    panel->SetActive(false);
    auto* pause = engine.CreateObject("pause")->AddComponent<PauseMenu>();
    pause->pauseMenuUI = panel;
    pause->Resume();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(engine.timeScale(), 1.0f);
    EXPECT_FALSE(PauseMenu::GameIsPaused);

    // The game-over panel stopped the clock; pausing and resuming over it starts the clock again.
    engine.SetTimeScale(0.0f);
    engine.Frame(DT);
    PressEscape();
    PressEscape();
    EXPECT_EQ(engine.timeScale(), 1.0f);

    size_t before = log.records().size();
    pause->LoadOptions();
    ASSERT_EQ(log.records().size(), before + 1);
    EXPECT_EQ(log.records().back().text, "Loading Options..");
    EXPECT_EQ(engine.timeScale(), 1.0f);
}

TEST_F(MenuTest, TurntableTurnsWithGameTimeOnly) {
    auto* pivot = engine.CreateObject("pivot");
    pivot->AddComponent<CameraRotate>();
    auto angle = [&] { return glm::degrees(glm::angle(pivot->rotation())); };
    for (int i = 0; i < 60; ++i) engine.Frame(DT);
    EXPECT_NEAR(angle(), 8.0f, 1e-3) << "8 degrees per second of game time";
    engine.SetTimeScale(0.0f);
    for (int i = 0; i < 120; ++i) engine.Frame(DT);
    EXPECT_NEAR(angle(), 8.0f, 1e-3);
    // About the world's vertical axis: the object's up stays up.
    glm::vec3 up = pivot->rotation() * glm::vec3(0, 1, 0);
    EXPECT_NEAR(up.y, 1.0f, 1e-5);
}

} // namespace
