// The game's analytics: the click id, the manager's creation step across scenes (one manager,
// one level start, an initialise per manager), LevelComplete's ids and their numbers, and the
// components that stay quiet (no button, no manager). Clicks go through the engine's UI input.
#include "analytics/GameAnalyticsManager.h"
#include "analytics/OnClickAnalytics.h"
#include "platform/analytics_sdk/AnalyticsSdk.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/engine/UI.h"
#include "scenes/Scenes.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using analytics::GameAnalyticsManager;
using analytics::OnClickAnalytics;
using analytics_sdk::ProgressionStatus;

constexpr double DT = 1.0 / 60.0;

// Records every call in order, as one text each.
struct RecordingSdk : analytics_sdk::AnalyticsSdk {
    int initializeCalls = 0;
    std::vector<std::string> calls;
    void Initialize() override { ++initializeCalls; }
    void AddProgressionEvent(ProgressionStatus status, std::string_view name) override {
        calls.push_back(std::string("progression ") + analytics_sdk::StatusName(status) + " "
            + std::string(name));
    }
    void AddDesignEvent(std::string_view id) override {
        calls.push_back("design " + std::string(id));
    }
    void AddDesignEvent(std::string_view id, float value) override {
        calls.push_back("design " + std::string(id) + " = " + std::to_string(value));
    }
};

struct AnalyticsTest : ::testing::Test {
    RecordingSdk sdk;
    analytics_sdk::ScopedSdk scoped { sdk };
    engine::log::Capture log;
    engine::Engine engine;

    void TearDown() override { engine::Settings::Global().Reset(); }

    void Press(engine::UIButton* button) {
        const glm::vec2 at = button->ScreenRect(engine.screenSize()).center();
        engine.input().QueuePress(at);
        engine.Frame(DT);
        engine.input().QueueRelease(at);
        engine.Frame(DT);
    }
};

engine::UIButton* AddButton(engine::Engine& e, const char* name, std::function<void()> handler) {
    auto* button = e.CreateObject(name)->AddComponent<engine::UIButton>();
    if (handler) button->AddListener(std::move(handler));
    return button;
}

TEST_F(AnalyticsTest, AClickSendsSceneDashButtonDashTwoBlanksClicked) {
    int handled = 0;
    engine.SetBuildOrder({ { "Menu", [&](engine::Engine& e) {
                                e.CreateObject("Analytics")->AddComponent<GameAnalyticsManager>();
                                AddButton(e, "Play", [&] { ++handled; })
                                    ->gameObject()
                                    ->AddComponent<OnClickAnalytics>();
                            } } });
    engine.LoadScene(0);
    engine.Frame(DT);
    sdk.calls.clear();
    Press(engine.Find("Play")->GetComponent<engine::UIButton>());
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(sdk.calls, std::vector<std::string> { "design Menu - Play -  Clicked" });
}

// Scene 0 and scene 2 each carry a manager; the second load happens inside a frame (a button)
// or between frames (a script's `scene` command). Either way the duplicate initialises the
// SDK, removes itself and never starts, so its scene sends no level start.
TEST_F(AnalyticsTest, TheFirstManagerSurvivesAndADuplicateRemovesItself) {
    for (bool inFrame : { true, false }) {
        SCOPED_TRACE(inFrame ? "load in a frame" : "load between frames");
        engine::Engine e;
        sdk = RecordingSdk {};
        auto withManager = [](engine::Engine& en) {
            en.CreateObject("GameAnalytics")->AddComponent<GameAnalyticsManager>();
        };
        e.SetBuildOrder({ { "Welcome", withManager }, { "MainMenu", [](engine::Engine&) {} },
            { "Board", withManager } });
        e.LoadScene(0);
        e.Frame(DT);
        GameAnalyticsManager* first = GameAnalyticsManager::Instance.get();
        ASSERT_NE(first, nullptr);
        if (inFrame) {
            struct Loader : engine::Component {
                void Update() override { gameObject()->engine().LoadScene(2); }
            };
            e.CreateObject("loader")->AddComponent<Loader>();
        } else {
            e.LoadScene(2);
        }
        e.Frame(DT);
        e.Frame(DT);
        EXPECT_EQ(e.activeSceneName(), "Board");
        EXPECT_EQ(e.FindAll<GameAnalyticsManager>(), std::vector<GameAnalyticsManager*> { first });
        EXPECT_EQ(GameAnalyticsManager::Instance.get(), first);
        EXPECT_EQ(sdk.initializeCalls, 2);
        EXPECT_EQ(sdk.calls, std::vector<std::string> { "progression start Welcome" });
    }
    EXPECT_FALSE(GameAnalyticsManager::Instance) << "a manager whose engine is gone reads as none";
}

TEST_F(AnalyticsTest, LevelCompleteSendsTheProgressionThenStarsAndAccuracy) {
    struct Case {
        const char* separator; // the setting decimal_separator
        const char* accuracyId;
    };
    for (Case c : { Case { ".", "Accuracy:Board:0.5" }, Case { ",", "Accuracy:Board:0,5" } }) {
        SCOPED_TRACE(c.separator);
        engine::Settings::Global().Set("decimal_separator", c.separator);
        engine::Engine e;
        sdk = RecordingSdk {};
        e.SetBuildOrder({ { "Board", [](engine::Engine& en) {
                               en.CreateObject("A")->AddComponent<GameAnalyticsManager>();
                           } } });
        e.LoadScene(0);
        e.Frame(DT);
        sdk.calls.clear();
        GameAnalyticsManager::Instance->LevelComplete(3.0f, 0.5f);
        GameAnalyticsManager::Instance->LevelFail();
        GameAnalyticsManager::Instance->SendDesignEvent("Ad Shown", 2.5f);
        EXPECT_EQ(sdk.calls,
            (std::vector<std::string> { "progression complete Board", "design Stars:Board:3",
                std::string("design ") + c.accuracyId, "progression fail Board",
                "design Ad Shown = 2.500000" }));
    }
}

TEST_F(AnalyticsTest, NumbersInIdsHaveSevenSignificantDigitsAndTheSeparator) {
    struct Case {
        float value;
        const char* separator;
        const char* text;
    };
    const Case cases[] = {
        { 3.0f, ".", "3" }, { 2.5f, ",", "2,5" }, { 1.0f / 3.0f, ".", "0.3333333" },
        { 2.0f / 3.0f, ",", "0,6666667" },
        { 0.1f, ".", "0.1" }, // the float nearest 0.1 is 0.100000001...
        { -0.25f, ",", "-0,25" }, { 1234567.0f, ".", "1234567" },
        { 12345678.0f, ",", "1,234568e+07" },
        { 0.5f, "\xd9\xab",
            "0\xd9\xab"
            "5" }, // the Arabic decimal separator
    };
    for (const Case& c : cases) {
        engine::Settings::Global().Set("decimal_separator", c.separator);
        EXPECT_EQ(analytics::FormatNumber(c.value), c.text) << c.value;
    }
}

// Without a button the component subscribes nothing and says nothing; without a live manager
// a click still runs the button's handler and sends nothing.
TEST_F(AnalyticsTest, InertWithoutAButtonSilentWithoutAManager) {
    int handled = 0;
    engine.SetBuildOrder({ { "Menu", [&](engine::Engine& e) {
                                auto* lone
                                    = e.CreateObject("NoButton")->AddComponent<OnClickAnalytics>();
                                (void)lone;
                                AddButton(e, "Play", [&] { ++handled; })
                                    ->gameObject()
                                    ->AddComponent<OnClickAnalytics>();
                            } } });
    engine.LoadScene(0);
    engine.Frame(DT);
    auto* lone = engine.Find("NoButton")->GetComponent<OnClickAnalytics>();
    EXPECT_FALSE(lone->button);
    Press(engine.Find("Play")->GetComponent<engine::UIButton>());
    EXPECT_EQ(handled, 1);
    EXPECT_TRUE(sdk.calls.empty());
    for (const auto& r : log.records()) EXPECT_NE(r.level, engine::log::Level::Error) << r.text;
}

// The game's own scenes: a manager in the first scene and in the board scene, and every button
// of every screen (hidden cards included) reports its clicks.
TEST_F(AnalyticsTest, EveryButtonOfEveryScreenReportsItsClicks) {
    const auto order = scenes::GameBuildOrder();
    ASSERT_GE(order.size(), 3u);
    std::vector<std::string> withManager;
    for (int i = 0; i < static_cast<int>(order.size()); ++i) {
        engine::Engine fresh;
        fresh.SetBuildOrder(order);
        fresh.LoadScene(i);
        if (!fresh.FindAll<GameAnalyticsManager>().empty()) withManager.push_back(order[i].name);
        int buttons = 0;
        for (auto* button : fresh.FindAll<engine::UIButton>()) {
            ++buttons;
            EXPECT_NE(button->gameObject()->GetComponent<OnClickAnalytics>(), nullptr)
                << order[i].name << ": " << button->gameObject()->name;
        }
        EXPECT_GT(buttons, 0) << order[i].name;
    }
    EXPECT_EQ(withManager, (std::vector<std::string> { "Welcome", "Board" }));
}

} // namespace
