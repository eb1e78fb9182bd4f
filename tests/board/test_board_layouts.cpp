// The board screen's layout on phones and desktops, upright and turned: the board's letters show
// whole inside the safe area; no part of the UI covers another, a square or the letters; the
// game-over card's fold button leaves its title alone and the folded tab hides nothing of the
// board. And the move list: it scrolls the whole
// game under the wheel or a finger, follows the newest move until the player scrolls back, and
// shows the pieces taken large enough to read, grouped by colour.
#include "BoardFixture.h"

#include "platform/ads_sdk/AdLayout.h"
#include "platform/ads_sdk/AdNetwork.h"
#include "platform/engine/UI.h"
#include "platform/render/Font.h"
#include "scenes/BoardModels.h"
#include "scenes/CameraOrbit.h"
#include "ui/GameOverCard.h"
#include "ui/MoveList.h"
#include "ui/PauseMenu.h"
#include "ui/PgnOffer.h"

#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <variant>

namespace {

using engine::Rect;

// The Opera game (Paris, 1858) up to white's 15th move: captures on both sides, 14 rows.
constexpr const char* OPERA = "e2e4 e7e5 g1f3 d7d6 d2d4 c8g4 d4e5 g4f3 d1f3 d6e5 f1c4 g8f6 f3b3 "
                              "d8e7 b1c3 c7c6 c1g5 b7b5 c3b5 c6b5 c4b5 b8d7 e1c1 a8d8 d1d7 d8d7 "
                              "h1d1 e7e6";

bool Overlap(const Rect& a, const Rect& b) {
    return a.min.x < b.max.x - 0.5f && b.min.x < a.max.x - 0.5f && a.min.y < b.max.y - 0.5f
        && b.min.y < a.max.y - 0.5f;
}

const render::Font& LoadedFont(const char* file) {
    static std::map<std::string, std::unique_ptr<render::Font>> fonts;
    std::unique_ptr<render::Font>& font = fonts[file];
    if (!font) {
        auto loaded = render::Font::Load(file);
        EXPECT_TRUE(std::holds_alternative<std::unique_ptr<render::Font>>(loaded)) << file;
        if (std::holds_alternative<std::unique_ptr<render::Font>>(loaded))
            font = std::move(std::get<std::unique_ptr<render::Font>>(loaded));
    }
    return *font;
}
// The texts' font, and the buttons' labels'.
const render::Font& UiFont() {
    return LoadedFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}
const render::Font& BoldFont() {
    return LoadedFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
}

class LayoutTest : public SavedGameTest {
protected:
    void PlayAll(const std::string& moves) {
        std::istringstream words(moves);
        for (std::string move; words >> move;) Play(move);
        Frame();
    }
    engine::UIElement* Element(const char* name) {
        engine::GameObject* o = engine().Find(name);
        return o ? o->GetComponent<engine::UIElement>() : nullptr;
    }
    Rect RectOf(const char* name) {
        engine::UIElement* e = Element(name);
        EXPECT_NE(e, nullptr) << name;
        return e ? e->ScreenRect(engine().screenSize()) : Rect {};
    }
    // Where a drawn text's glyphs lie: across, along its box (its ink may be narrower than the
    // box, or run past it); its lines, as high as they are, about the box's middle.
    Rect Drawn(const std::string& text, const Rect& box, float fontSize, engine::TextAlign align,
        const render::Font& font) {
        const float px
            = std::max(1.0f, std::round(fontSize * engine::UiScale(engine().screenSize())));
        const render::TextLayout layout = render::LayoutText(font, text, px, render::Align::Left);
        float left = box.min.x;
        if (align == engine::TextAlign::Center) left = box.center().x - layout.width * 0.5f;
        if (align == engine::TextAlign::Right) left = box.max.x - layout.width;
        const float lines = static_cast<float>(std::max<size_t>(layout.lineWidths.size(), 1));
        const float height = (lines - 1.0f) * layout.metrics.lineHeight + layout.metrics.ascent
            + layout.metrics.descent;
        const float top = box.center().y - height * 0.5f;
        return { { left, top }, { left + layout.width, top + height } };
    }
    Rect DrawnText(const engine::UIText& text) {
        return Drawn(
            text.text, text.ScreenRect(engine().screenSize()), text.fontSize, text.align, UiFont());
    }
    Rect DrawnLabel(const engine::UIButton& button) {
        return Drawn(button.label, button.ScreenRect(engine().screenSize()), button.fontSize,
            engine::TextAlign::Center, BoldFont());
    }
    static bool Inside(const Rect& inner, const Rect& outer) {
        return inner.min.x >= outer.min.x - 0.5f && inner.min.y >= outer.min.y - 0.5f
            && inner.max.x <= outer.max.x + 0.5f && inner.max.y <= outer.max.y + 0.5f;
    }
    // The screen points of a flat world quad, its middle and the middles of its edges.
    std::vector<glm::vec2> QuadPoints(glm::vec2 centre, float half, float height) {
        std::vector<glm::vec2> points;
        for (float dx : { -half, 0.0f, half })
            for (float dz : { -half, 0.0f, half })
                points.push_back(ScreenPoint({ centre.x + dx, height, centre.y + dz }));
        return points;
    }
    // Whether a rectangle covers any of those points, or holds the quad's middle: the squares and
    // letters are small beside the UI, so a rectangle over one covers one of its points.
    static bool Covers(const Rect& r, const std::vector<glm::vec2>& points) {
        for (glm::vec2 p : points)
            if (r.Contains(p)) return true;
        return false;
    }
};

struct Screen {
    const char* name;
    glm::vec2 pixels;
    float density;
    engine::Insets safe {}; // a notch and rounded corners
};

const Screen SCREENS[] = {
    { "390x844 phone", { 1170, 2532 }, 3.0f },
    { "390x844 with a notch", { 1170, 2532 }, 3.0f, { 141.0f, 0.0f, 102.0f, 0.0f } },
    { "844x390 phone", { 2532, 1170 }, 3.0f },
    { "844x390 window", { 844, 390 }, 1.0f },
    { "360x640 phone", { 1080, 1920 }, 3.0f },
    { "360x640 at 2", { 720, 1280 }, 2.0f },
    { "1280x720 window", { 1280, 720 }, 1.0f },
    { "800x600 window", { 800, 600 }, 1.0f },
};

// In play, paused, at the game's end, with the card folded and after its PGN button: the board
// screen's parts (the banner among them) and the letters of the board lie inside the safe area,
// the parts clear of each other, of every square and of the letters; the pause card of what
// stays over it; the card's texts, labels and PGN note inside their places, its fold button clear
// of its title. The phones run the browser build, whose PGN button downloads the game.
TEST_F(LayoutTest, NoPartOfTheBoardScreenCoversAnotherOrTheBoard) {
    enum class State { Playing, Paused, Over, Folded, Saved };
    const std::pair<State, const char*> states[] = { { State::Playing, "in play" },
        { State::Paused, "paused" }, { State::Over, "game over" }, { State::Folded, "card folded" },
        { State::Saved, "PGN saved" } };
    struct NoDownloadsAfter {
        ~NoDownloadsAfter() { ui::PgnOffer::download = nullptr; }
    } noDownloadsAfter;
    for (const Screen& screen : SCREENS) {
        for (const auto& [state, stateName] : states) {
            SCOPED_TRACE(std::string(screen.name) + ", " + stateName);
            ui::PauseMenu::GameIsPaused = false;
            const bool browser = screen.density > 1.0f;
            ui::PgnOffer::download = nullptr;
            if (browser) ui::PgnOffer::download = [](const std::string&, const std::string&) {};
            StartScene({ false }, screen.pixels, [&](engine::Engine& e) {
                e.SetScreenDensity(screen.density);
                e.SetSafeInsets(screen.safe);
            });
            for (int i = 0; i < 30; ++i) Frame(); // the banner loads
            const bool over
                = state == State::Over || state == State::Folded || state == State::Saved;
            if (over) {
                SetUpFen("6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1");
                Play("a1a8");
                Frame();
                ASSERT_TRUE(Element("GameOverCardPanel")->visible());
                if (state == State::Folded) {
                    engine().Find("FoldButton")->GetComponent<engine::UIButton>()->Click();
                    Frame();
                }
                if (state == State::Saved) {
                    engine().Find("PgnButton")->GetComponent<engine::UIButton>()->Click();
                    Frame();
                }
            } else {
                PlayAll(OPERA);
            }
            if (state == State::Paused) {
                engine().FindFirst<ui::PauseMenu>()->TogglePause();
                Frame();
            }
            const glm::vec2 pixels = engine().screenSize();
            const auto banners = ads_sdk::Network::Get().Banners();
            ASSERT_FALSE(banners.empty());
            const Rect banner = ads_sdk::BannerRect(
                banners[0].size, banners[0].position, pixels, screen.density, screen.safe);

            std::vector<std::pair<std::string, Rect>> parts { { "banner", banner } };
            for (const char* name : { "PauseButton", "StatusLine", "ResetViewButton", "UndoButton",
                     "HintButton", "MoveList", "GameOverCardPanel", "UnfoldButton" }) {
                engine::UIElement* e = Element(name);
                ASSERT_NE(e, nullptr) << name;
                if (e->visible()) parts.emplace_back(name, e->ScreenRect(pixels));
            }
            const Rect safe = engine::SafeRect(pixels, screen.safe);
            const auto inside = [&](const Rect& r) {
                return r.min.x >= safe.min.x - 0.5f && r.min.y >= safe.min.y - 0.5f
                    && r.max.x <= safe.max.x + 0.5f && r.max.y <= safe.max.y + 0.5f;
            };
            for (const auto& [name, r] : parts)
                EXPECT_TRUE(inside(r)) << name << " runs off the screen";
            // Every letter and number of the board whole on the screen, as drawn.
            Rect letters { glm::vec2(1e9f), glm::vec2(-1e9f) };
            for (const engine::Vertex& v : scenes::SharedBoardModels().labels->vertices) {
                const glm::vec2 p = ScreenPoint(v.position);
                letters = { glm::min(letters.min, p), glm::max(letters.max, p) };
            }
            EXPECT_TRUE(inside(letters))
                << "the board's letters run from " << letters.min.x << "," << letters.min.y
                << " to " << letters.max.x << "," << letters.max.y << " beyond " << safe.min.x
                << "," << safe.min.y << " to " << safe.max.x << "," << safe.max.y;

            if (state == State::Paused) {
                // The pause card covers the board and the rest on purpose; what stays above it
                // (the pause button, the banner) and the status line keep clear of it.
                const Rect card = RectOf("PauseCard");
                for (const auto& [name, r] : parts) {
                    if (name == "PauseButton" || name == "banner" || name == "StatusLine") {
                        EXPECT_FALSE(Overlap(card, r)) << name << " over the pause card";
                    }
                }
                continue;
            }
            for (size_t i = 0; i < parts.size(); ++i) {
                for (size_t j = i + 1; j < parts.size(); ++j) {
                    const bool cardOverList
                        = parts[i].first == "MoveList" && parts[j].first == "GameOverCardPanel";
                    if (cardOverList) continue; // the card lies on the list's place
                    EXPECT_FALSE(Overlap(parts[i].second, parts[j].second))
                        << parts[i].first << " and " << parts[j].first;
                }
            }
            const float band = scenes::LABEL_BAND;
            for (const auto& [name, r] : parts) {
                for (int x = 0; x < 8; ++x) {
                    for (int y = 0; y < 8; ++y) {
                        EXPECT_FALSE(Covers(r,
                            QuadPoints(
                                { static_cast<float>(x), static_cast<float>(y) }, 0.5f, 0.0f)))
                            << name << " over the square " << x << "," << y;
                    }
                    const auto c = static_cast<float>(x);
                    const glm::vec2 letters[]
                        = { { c, 7.0f + band }, { 7.0f + band, c }, { -band, c } };
                    for (glm::vec2 letter : letters)
                        EXPECT_FALSE(Covers(r, QuadPoints(letter, 0.16f, scenes::FRAME_TOP)))
                            << name << " over the board's letter at " << letter.x << ","
                            << letter.y;
                }
            }
            if (state == State::Folded) {
                // The list still shows the game, every move clear of the tab.
                ASSERT_TRUE(Element("MoveList")->visible());
                const Rect tab = RectOf("UnfoldButton");
                int moves = 0;
                for (auto* t : engine().FindAll<engine::UIText>()) {
                    const std::string& name = t->gameObject()->name;
                    if (!t->visible() || (name != "MoveNumber" && name != "WhiteMove")) continue;
                    ++moves;
                    EXPECT_FALSE(Overlap(t->ScreenRect(pixels), tab))
                        << t->text << " under the tab";
                }
                EXPECT_EQ(moves, 2) << "the mate's number and move";
            }
            if (state == State::Over || state == State::Saved) {
                const Rect card = RectOf("GameOverCardPanel");
                const auto* title = engine().Find("GameOverTitle")->GetComponent<engine::UIText>();
                EXPECT_FALSE(Overlap(DrawnText(*title), RectOf("FoldButton")))
                    << "the fold button over the title";
                for (const char* name : { "GameOverTitle", "WinnerText", "EndingText" }) {
                    const auto* text = engine().Find(name)->GetComponent<engine::UIText>();
                    EXPECT_TRUE(Inside(DrawnText(*text), card)) << name << " runs off the card";
                }
                for (const char* name : { "MainMenuButton", "QuitButton", "PgnButton" }) {
                    const auto* button = engine().Find(name)->GetComponent<engine::UIButton>();
                    EXPECT_TRUE(Inside(button->ScreenRect(pixels), card)) << name;
                    EXPECT_TRUE(Inside(DrawnLabel(*button), button->ScreenRect(pixels)))
                        << name << ": \"" << button->label << "\" runs off the button";
                }
            }
            if (state == State::Saved) {
                const auto* note = engine().Find("PgnNote")->GetComponent<engine::UIText>();
                ASSERT_TRUE(note->visible());
                if (browser) {
                    EXPECT_EQ(note->text, "Downloaded");
                } else {
                    EXPECT_NE(note->text.find(".pgn"), std::string::npos) << "the saved file";
                }
                const Rect drawn = DrawnText(*note);
                EXPECT_TRUE(Inside(drawn, RectOf("GameOverCardPanel")) && inside(drawn))
                    << "the note \"" << note->text << "\" at " << drawn.min.x << "," << drawn.min.y
                    << " to " << drawn.max.x << "," << drawn.max.y << " runs off the card";
                EXPECT_FALSE(Overlap(drawn, RectOf("PgnButton"))) << "the note over its button";
            }
        }
    }
    ui::PauseMenu::GameIsPaused = false;
}

// Without Resign (the game is over) the pause card closes up around its four buttons: as much
// room above the title and under the last button as with five, and still in the middle.
TEST_F(LayoutTest, ThePauseCardFitsItsButtons) {
    StartScene({ false });
    auto* pause = engine().FindFirst<ui::PauseMenu>();
    struct Measured {
        size_t buttons;
        float aboveTitle, titleToButtons, belowButtons, middle;
    };
    const auto measure = [&] {
        std::vector<Rect> rects;
        for (const char* name :
            { "ResumeButton", "NewGameButton", "ResignButton", "OptionsButton", "PauseQuitButton" })
            if (Element(name)->visible()) rects.push_back(RectOf(name));
        const Rect card = RectOf("PauseCard");
        const Rect title = RectOf("PauseTitle");
        return Measured { rects.size(), title.min.y - card.min.y, rects.front().min.y - title.max.y,
            card.max.y - rects.back().max.y, card.center().y };
    };
    pause->TogglePause();
    Frame();
    const Measured inPlay = measure();
    pause->TogglePause();
    SetUpFen("6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1");
    Play("a1a8");
    Frame();
    pause->TogglePause();
    Frame();
    ASSERT_TRUE(ui::PauseMenu::GameIsPaused);
    const Measured over = measure();
    EXPECT_EQ(inPlay.buttons, 5u);
    EXPECT_EQ(over.buttons, 4u);
    EXPECT_NEAR(over.aboveTitle, inPlay.aboveTitle, 1.0f);
    EXPECT_NEAR(over.titleToButtons, inPlay.titleToButtons, 1.0f);
    EXPECT_NEAR(over.belowButtons, inPlay.belowButtons, 1.0f);
    EXPECT_NEAR(over.middle, inPlay.middle, 1.0f);
    pause->TogglePause();
}

// The wheel over the list scrolls it (and leaves the view's zoom alone), a finger's drag too; the
// list follows the newest move until the player scrolls back, and again once scrolled to its end.
TEST_F(LayoutTest, TheMoveListScrollsTheWholeGameAndFollowsTheNewestMove) {
    StartScene({ false });
    PlayAll(OPERA);
    auto* list = engine().FindFirst<ui::MoveList>();
    ASSERT_NE(list, nullptr);
    const size_t shown = list->rowsShown();
    ASSERT_GT(shown, 2u);
    ASSERT_LT(shown, 14u) << "the game must be longer than the panel";
    const size_t last = 14 - shown;
    EXPECT_TRUE(list->following());
    EXPECT_EQ(list->firstRow(), last);
    // The first row in view, as drawn.
    const auto firstNumber = [&]() -> std::string {
        for (auto* t : engine().FindAll<engine::UIText>())
            if (t->gameObject()->name == "MoveNumber" && t->visible()) return t->text;
        return "";
    };
    EXPECT_EQ(firstNumber(), std::to_string(last + 1) + ".");

    auto* orbit = engine().FindFirst<scenes::CameraOrbit>();
    const glm::vec2 over = RectOf("MoveList").center();
    const auto wheel = [&](glm::vec2 at, float steps) {
        engine().input().QueuePointerMove(at);
        engine().input().QueueWheel(steps);
        Frame();
    };
    wheel(over, 1.0f);
    EXPECT_EQ(list->firstRow(), last - 2);
    EXPECT_FALSE(list->following());
    EXPECT_EQ(orbit->zoom(), 1.0f) << "the wheel over the list zooms nothing";
    wheel(over, 20.0f);
    EXPECT_EQ(list->firstRow(), 0u) << "scrolled back to the game's start";
    EXPECT_EQ(firstNumber(), "1.");

    // A new move leaves the list where the player scrolled it.
    Play("b5d7");
    Frame();
    EXPECT_EQ(list->firstRow(), 0u);

    // A finger dragged up the list scrolls on toward the newest move, row by row; to the end,
    // the list follows again.
    const float row = ui::MoveList::ROW_HEIGHT * engine::UiScale(engine().screenSize());
    engine().input().QueuePress(over);
    Frame();
    glm::vec2 at = over;
    for (int i = 0; i < 3; ++i) {
        at.y -= row;
        engine().input().QueuePointerMove(at);
        Frame();
    }
    EXPECT_EQ(list->firstRow(), 3u);
    EXPECT_FALSE(board->SelectedChessman) << "the drag is the list's, not the board's";
    at.y -= row * 5.0f;
    engine().input().QueuePointerMove(at);
    Frame();
    engine().input().QueueRelease(at);
    Frame();
    EXPECT_TRUE(list->following());
    Play("f6d7");
    Frame();
    EXPECT_EQ(list->firstRow(), 15 - shown) << "following the newest move";

    // Beside the list the wheel zooms the board as ever.
    wheel(ScreenPoint({ 3.5f, 0.0f, 3.5f }), 1.0f);
    EXPECT_GT(orbit->zoom(), 1.0f);
    EXPECT_EQ(list->firstRow(), 15 - shown);
}

// On a phone the pieces taken are drawn at least 20 CSS px tall (the pawn, the smallest, too):
// black's dark on a light strip, white's light on the dark panel, each group in a row of its own
// that holds it.
TEST_F(LayoutTest, TakenPiecesReadAtPhoneSizeGroupedByColour) {
    for (const Screen& screen : SCREENS) {
        SCOPED_TRACE(screen.name);
        StartScene({ false }, screen.pixels,
            [&](engine::Engine& e) { e.SetScreenDensity(screen.density); });
        PlayAll(OPERA);
        const glm::vec2 pixels = engine().screenSize();
        const float scale = engine::UiScale(pixels);
        auto* byWhite = engine().Find("TakenByWhite")->GetComponent<engine::UIText>();
        auto* byBlack = engine().Find("TakenByBlack")->GetComponent<engine::UIText>();
        ASSERT_TRUE(byWhite->visible());
        ASSERT_TRUE(byBlack->visible());
        // White has taken a bishop, a knight and three pawns; black a rook, two knights and a
        // pawn.
        EXPECT_EQ(byWhite->text, ui::MoveList::TakenText(board->MovesPlayed(), true));
        EXPECT_GT(byWhite->text.size(), byBlack->text.size());
        const auto lightness = [](glm::vec4 c) { return (c.x + c.y + c.z) / 3.0f; };
        EXPECT_LT(lightness(byWhite->color), 0.3f) << "black's pieces are dark";
        auto* strip = engine().Find("TakenStrip")->GetComponent<engine::UIPanel>();
        ASSERT_TRUE(strip->visible());
        EXPECT_GT(lightness(strip->color), 0.6f);
        EXPECT_GT(lightness(byBlack->color), 0.8f) << "white's pieces are light";
        const Rect stripRect = strip->ScreenRect(pixels);
        const Rect drawn = DrawnText(*byWhite);
        EXPECT_LE(drawn.max.x, stripRect.max.x) << "black's pieces run off their strip";
        EXPECT_GE(drawn.min.x, stripRect.min.x);
        EXPECT_FALSE(Overlap(byWhite->ScreenRect(pixels), byBlack->ScreenRect(pixels)));
        for (auto* taken : { byWhite, byBlack }) {
            EXPECT_LE(DrawnText(*taken).max.x, RectOf("MoveList").max.x);
            const render::GlyphBitmap pawn = UiFont().Rasterize(
                UiFont().GlyphIndex(U'\u265F'), std::round(taken->fontSize * scale));
            EXPECT_GE(static_cast<float>(pawn.height) / screen.density, 20.0f)
                << taken->gameObject()->name << ": a pawn in CSS px";
        }
        // Every move drawn inside its column.
        for (auto* t : engine().FindAll<engine::UIText>()) {
            const std::string& name = t->gameObject()->name;
            if (!t->visible() || (name != "WhiteMove" && name != "BlackMove")) continue;
            EXPECT_LE(DrawnText(*t).max.x, t->ScreenRect(pixels).max.x + 1.0f) << t->text;
        }
    }
}

} // namespace
