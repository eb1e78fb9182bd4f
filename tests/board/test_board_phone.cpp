// The board screen on a phone: squares wide enough for a thumb, buttons a thumb can hit, texts
// that can be read, and the pause button that does what Escape does.
#include "BoardFixture.h"

#include "platform/ads_sdk/AdLayout.h"
#include "platform/ads_sdk/AdNetwork.h"
#include "platform/engine/UI.h"
#include "ui/PauseMenu.h"

#include <gtest/gtest.h>

namespace {

struct Screen {
    const char* name;
    glm::vec2 pixels;
    float density; // pixels per dp (CSS pixel)
};

class PhoneScreens : public BoardTest, public ::testing::WithParamInterface<Screen> {
protected:
    void SetUp() override {
        ui::PauseMenu::GameIsPaused = false;
        const Screen& s = GetParam();
        StartScene({ false }, s.pixels);
        engine().SetScreenDensity(s.density);
        Frame();
    }
    float Dp(float pixels) const { return pixels / GetParam().density; }
    engine::UIElement* Element(const char* name) {
        engine::GameObject* o = engine().Find(name);
        return o ? o->GetComponent<engine::UIElement>() : nullptr;
    }
};

// Every button at least 48 dp tall and every text at least 16 dp, the pause card's included.
TEST_P(PhoneScreens, ButtonsAndTextsAreThumbAndEyeSized) {
    ui::PauseMenu* pause = engine().FindFirst<ui::PauseMenu>();
    ASSERT_NE(pause, nullptr);
    pause->TogglePause();
    Frame();
    const glm::vec2 screen = engine().screenSize();
    const float scale = engine::UiScale(screen);
    int buttons = 0;
    for (auto* b : engine().FindAll<engine::UIButton>()) {
        const engine::Rect r = b->ScreenRect(screen);
        EXPECT_GE(Dp(r.size().y), 48.0f) << b->gameObject()->name;
        EXPECT_GE(Dp(b->fontSize * scale), 16.0f) << b->gameObject()->name;
        if (b->visible()) {
            ++buttons;
            EXPECT_TRUE(r.min.x >= 0 && r.min.y >= 0 && r.max.x <= screen.x && r.max.y <= screen.y)
                << b->gameObject()->name << " runs off the screen";
        }
    }
    EXPECT_GE(buttons, 6) << "the pause card's five and the pause button";
    for (auto* t : engine().FindAll<engine::UIText>())
        EXPECT_GE(Dp(t->fontSize * scale), 16.0f) << t->gameObject()->name;
    pause->TogglePause();
}

// The pause button sits in the top-left corner, clear of the 320 x 50 dp banner in the top-right
// one, and pauses and resumes as Escape does.
TEST_P(PhoneScreens, ThePauseButtonPausesAndResumes) {
    engine::UIElement* button = Element("PauseButton");
    ASSERT_NE(button, nullptr);
    const glm::vec2 screen = engine().screenSize();
    const engine::Rect r = button->ScreenRect(screen);
    EXPECT_LT(r.center().x, screen.x * 0.25f);
    EXPECT_LT(r.center().y, screen.y * 0.25f);
    const engine::Rect banner { { screen.x - 320.0f * GetParam().density, 0.0f },
        { screen.x, 50.0f * GetParam().density } };
    EXPECT_FALSE(r.max.x > banner.min.x && r.min.y < banner.max.y) << "under the banner";
    EXPECT_GE(Dp(r.size().x), 48.0f);

    engine::UIElement* resume = Element("ResumeButton");
    ASSERT_NE(resume, nullptr);
    for (bool paused : { true, false }) {
        PressAt(r.center());
        EXPECT_EQ(ui::PauseMenu::GameIsPaused, paused);
        EXPECT_EQ(engine().timeScale(), paused ? 0.0f : 1.0f);
        EXPECT_EQ(resume->visible(), paused);
    }
    // A press on the button is the button's, not the board's.
    EXPECT_FALSE(board->SelectedChessman);
}

// The buttons over the board screen (pause, reset view, Undo, Hint) lie clear of each other, of
// the status line, the move list and the banner, and of every square of the board.
TEST_P(PhoneScreens, TheBoardsButtonsCoverNothingElse) {
    const glm::vec2 screen = engine().screenSize();
    auto overlap = [](const engine::Rect& a, const engine::Rect& b) {
        return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
    };
    std::vector<std::pair<std::string, engine::Rect>> buttons;
    for (const char* name : { "PauseButton", "ResetViewButton", "UndoButton", "HintButton" }) {
        engine::UIElement* button = Element(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->visible()) << name;
        buttons.emplace_back(name, button->ScreenRect(screen));
    }
    const engine::Rect banner { { screen.x - 320.0f * GetParam().density, 0.0f },
        { screen.x, 50.0f * GetParam().density } };
    std::vector<std::pair<std::string, engine::Rect>> others { { "banner", banner } };
    for (const char* name : { "StatusLine", "MoveList" })
        others.emplace_back(name, Element(name)->ScreenRect(screen));
    for (size_t i = 0; i < buttons.size(); ++i) {
        const auto& [name, rect] = buttons[i];
        EXPECT_TRUE(
            rect.min.x >= 0 && rect.min.y >= 0 && rect.max.x <= screen.x && rect.max.y <= screen.y)
            << name << " runs off the screen";
        for (size_t j = i + 1; j < buttons.size(); ++j)
            EXPECT_FALSE(overlap(rect, buttons[j].second)) << name << " and " << buttons[j].first;
        for (const auto& [other, place] : others)
            EXPECT_FALSE(overlap(rect, place)) << name << " over the " << other;
        for (int x = 0; x <= 8; ++x)
            for (int y = 0; y <= 8; ++y) {
                const glm::vec3 corner(
                    static_cast<float>(x) - 0.5f, 0.0f, static_cast<float>(y) - 0.5f);
                EXPECT_FALSE(rect.Contains(ScreenPoint(corner)))
                    << name << " over the square corner " << corner.x << "," << corner.z;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, PhoneScreens,
    ::testing::Values(Screen { "Portrait390x844", { 1170, 2532 }, 3.0f },
        Screen { "Landscape844x390", { 2532, 1170 }, 3.0f },
        Screen { "Portrait360x640", { 1080, 1920 }, 3.0f },
        Screen { "Desktop1280x720", { 1280, 720 }, 1.0f }),
    [](const auto& info) { return std::string(info.param.name); });

// Upright at 390 x 844 dp the board spans the width: near squares at least 44 dp wide, far ones
// at least 34, and the board below the top band.
TEST_F(BoardTest, UprightPhoneSquaresAreThumbWide) {
    StartScene({ false }, { 1170, 2532 });
    engine().SetScreenDensity(3.0f);
    Frame();
    auto width = [&](float row) {
        return std::abs(ScreenPoint({ 7, 0, row }).x - ScreenPoint({ 0, 0, row }).x) / 7.0f / 3.0f;
    };
    EXPECT_GE(width(7), 44.0f) << "near row";
    EXPECT_GE(width(0), 34.0f) << "far row";
    EXPECT_GT(ScreenPoint({ 3.5f, 0, -0.5f }).y, 50.0f * 3.0f)
        << "the far edge lies below the banner";
}

// A phone with a notch and rounded corners: every button, text and panel the board screen lays
// out (the pause button and the status line among them), and the banner, stay inside the safe
// area, upright with the notch on top and turned with it on a side; the board's far edge too.
TEST_F(BoardTest, TheBoardScreenStaysInsideTheSafeArea) {
    struct Case {
        const char* name;
        glm::vec2 screen;
        engine::Insets safe;
    };
    const Case cases[] = {
        { "upright", { 1170, 2532 }, { 141.0f, 0.0f, 102.0f, 0.0f } },
        { "turned", { 2532, 1170 }, { 0.0f, 141.0f, 63.0f, 141.0f } },
    };
    for (const Case& c : cases) {
        StartScene({ false }, c.screen, [&](engine::Engine& e) {
            e.SetScreenDensity(3.0f);
            e.SetSafeInsets(c.safe);
        });
        for (int i = 0; i < 30; ++i) Frame();
        const engine::Rect area = engine::SafeRect(c.screen, c.safe);
        auto inside = [&](const engine::Rect& r) {
            return r.min.x >= area.min.x - 0.5f && r.min.y >= area.min.y - 0.5f
                && r.max.x <= area.max.x + 0.5f && r.max.y <= area.max.y + 0.5f;
        };
        int laidOut = 0;
        for (auto* e : engine().FindAll<engine::UIElement>()) {
            if (!e->visible() || e->fullScreen) continue;
            ++laidOut;
            const engine::Rect r = e->ScreenRect(c.screen);
            EXPECT_TRUE(inside(r)) << c.name << ": " << e->gameObject()->name << " at " << r.min.x
                                   << "," << r.min.y << " to " << r.max.x << "," << r.max.y;
        }
        EXPECT_NE(engine().Find("PauseButton"), nullptr);
        EXPECT_NE(engine().Find("StatusLine"), nullptr);
        EXPECT_GE(laidOut, 4) << c.name;
        const auto banners = ads_sdk::Network::Get().Banners();
        ASSERT_FALSE(banners.empty()) << c.name;
        const engine::Rect banner = ads_sdk::BannerRect(
            banners[0].size, banners[0].position, c.screen, 3.0f, engine().safeInsets());
        EXPECT_TRUE(inside(banner))
            << c.name << ": the banner at " << banner.min.x << "," << banner.min.y;
        const engine::Rect status
            = engine().Find("StatusLine")->GetComponent<engine::UIElement>()->ScreenRect(c.screen);
        EXPECT_TRUE(status.max.x <= banner.min.x || status.min.y >= banner.max.y)
            << c.name << ": the status line runs under the banner";
        EXPECT_GT(ScreenPoint({ 3.5f, 0, -0.5f }).y, area.min.y) << c.name << ": the far edge";
    }
}

} // namespace
