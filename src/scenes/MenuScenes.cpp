#include "scenes/MenuScenes.h"

#include "ads/AdmobOpenApp.h"
#include "ads/AdmobRewardedInterstitial.h"
#include "ads/AdmobRewardedVideo.h"
#include "ai/Levels.h"
#include "analytics/GameAnalyticsManager.h"
#include "board/Hints.h"
#include "platform/engine/Camera.h"
#include "platform/engine/UI.h"
#include "platform/render/MeshBuilder.h"
#include "scenes/PieceModels.h"
#include "scenes/SceneParts.h"
#include "ui/CameraRotate.h"
#include "ui/LevelButton.h"
#include "ui/MainMenu.h"
#include "ui/Question.h"
#include "ui/SettingsMenu.h"
#include "ui/Welcome.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <vector>

using ui::CameraRotate;
using ui::MainMenu;
using ui::Welcome;

namespace scenes {

namespace {

using engine::GameObject;

constexpr glm::vec3 BOARD_CENTRE { 3.5f, 0.0f, 3.5f };

// Widens the menu camera's view on narrow (upright) screens so the turning board keeps most of
// its width in the picture.
class MenuCameraFit : public engine::Component {
public:
    ENGINE_COMPONENT(MenuCameraFit, engine::Component)
    void Update() override {
        const glm::vec2 screen = gameObject()->engine().screenSize();
        const float aspect = screen.x / screen.y;
        const float forWidth
            = glm::degrees(2.0f * std::atan(std::tan(glm::radians(25.0f)) / aspect));
        gameObject()->GetComponent<engine::Camera>()->fieldOfView
            = std::clamp(forWidth, 45.0f, 68.0f);
    }
};

// The board and its pieces, seen by a camera on a turntable about the board's centre.
void AddTurningBoard(engine::Engine& e) {
    AddSun(e);
    AddBoardModels(e);
    AddStartingPieceModels(e);

    GameObject* pivot = e.CreateObject("Turntable");
    pivot->localPosition = BOARD_CENTRE;
    pivot->AddComponent<CameraRotate>()->Speed = 8.0f;

    GameObject* cameraObject = e.CreateObject("MenuCamera", pivot);
    const glm::vec3 eye = BOARD_CENTRE + glm::vec3(0.0f, 7.5f, 11.5f);
    cameraObject->SetPosition(eye);
    cameraObject->SetRotation(
        glm::quatLookAtLH(glm::normalize(BOARD_CENTRE - eye), glm::vec3(0, 1, 0)));
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->fieldOfView = 45.0f;
    SetBackdrop(*camera);
    cameraObject->AddComponent<MenuCameraFit>();
}

// The menus' card: ebony-dark and translucent in the middle of the screen, its title in the
// gold of the board's letters, a line under it. The welcome screen's title stands above the card,
// where the 3D king stands beside it; the other cards carry theirs inside.
constexpr glm::vec4 TITLE_GOLD { 0.96f, 0.8f, 0.46f, 1.0f };
constexpr float TITLE_SIZE = 64.0f;
constexpr float TITLE_BOX = 84.0f;

GameObject* AddCard(engine::Engine& e, const char* title, const char* subtitle, float height,
    bool titleAbove = false) {
    GameObject* card = e.CreateObject("Card");
    auto* panel = card->AddComponent<engine::UIPanel>();
    panel->size = { 480.0f, height };
    panel->color = { 0.1f, 0.07f, 0.05f, 0.8f };
    panel->cornerRadius = 24.0f;

    auto* titleText = e.CreateObject("Title", card)->AddComponent<engine::UIText>();
    titleText->text = title;
    titleText->fontSize = TITLE_SIZE;
    titleText->color = TITLE_GOLD;
    titleText->size = { 440.0f, TITLE_BOX };
    titleText->offset = { 0.0f, titleAbove ? -height * 0.5f - 60.0f : -height * 0.5f + 70.0f };

    auto* line = e.CreateObject("Subtitle", card)->AddComponent<engine::UIText>();
    line->text = subtitle;
    line->fontSize = 24.0f;
    line->color = { 0.9f, 0.84f, 0.72f, 1.0f };
    line->size = { 440.0f, 36.0f };
    line->offset = { 0.0f, titleAbove ? -height * 0.5f + 60.0f : -height * 0.5f + 130.0f };
    return card;
}

// Keeps the main menu's card on a screen too short for its column of buttons (a phone held
// sideways): the card then lays its rows out in two columns, the title and the first rows on the
// left, the rest from the top on the right, and the note under both. Each element's place in the
// one column is kept, so turning the screen upright again restores it.
class MenuCardFit : public engine::Component {
public:
    ENGINE_COMPONENT(MenuCardFit, engine::Component)
    struct Placed {
        engine::Weak<engine::UIElement> element;
        glm::vec2 offset { 0.0f }; // in the one column
    };
    engine::Weak<engine::UIPanel> card;
    std::vector<Placed> heading; // the title and the line under it
    std::vector<std::vector<Placed>> rows; // the buttons, row by row from the top
    std::vector<Placed> foot; // the note under the buttons

    void Update() override {
        engine::UIPanel* panel = card.get();
        if (!panel) return;
        const engine::Engine& e = gameObject()->engine();
        const glm::vec2 screen = e.screenSize();
        if (screen == fittedFor_ && e.safeInsets() == fittedInsets_) return;
        fittedFor_ = screen;
        fittedInsets_ = e.safeInsets();
        if (height_ == 0.0f) height_ = panel->size.y;
        const glm::vec2 area = engine::SafeRect(screen, e.safeInsets()).size();
        const float s = engine::UiScale(screen);
        // The split into two columns that leaves the shorter card.
        size_t split = 0;
        float wideHeight = height_;
        for (size_t k = 1; k < rows.size(); ++k) {
            const float h = TwoColumnHeight(k);
            if (split == 0 || h < wideHeight) {
                split = k;
                wideHeight = h;
            }
        }
        const bool wide = split > 0 && height_ * s > area.y && 2.0f * WIDTH * s <= area.x;
        Place(wide ? split : 0, wide ? wideHeight : height_);
    }

private:
    static constexpr float WIDTH = 480.0f;
    static constexpr float RIGHT_TOP = 70.0f; // the right column's first row, as the title
    static constexpr float BELOW_LAST = 64.0f; // from the last row's middle to the note's room

    // How far below the card's top a row's middle lies in the one column.
    float Top(size_t row) const { return rows[row].front().offset.y + height_ * 0.5f; }
    float TwoColumnHeight(size_t split) const {
        const float left = Top(split - 1);
        const float right = Top(rows.size() - 1) - Top(split) + RIGHT_TOP;
        const float footRoom = height_ - Top(rows.size() - 1) - BELOW_LAST;
        return std::max(left, right) + BELOW_LAST + footRoom;
    }

    // Split 0 is the one column.
    void Place(size_t split, float height) {
        card->size = { split ? 2.0f * WIDTH : WIDTH, height };
        const float shiftY = (height_ - height) * 0.5f; // the top moves down by this
        const float left = split ? -WIDTH * 0.5f : 0.0f;
        auto put = [](const Placed& p, glm::vec2 at) {
            if (engine::UIElement* el = p.element.get()) el->offset = at;
        };
        for (const Placed& p : heading) put(p, p.offset + glm::vec2(left, shiftY));
        for (const Placed& p : foot) put(p, p.offset - glm::vec2(0.0f, shiftY));
        for (size_t r = 0; r < rows.size(); ++r) {
            const bool right = split && r >= split;
            const float y = right ? Top(r) - Top(split) + RIGHT_TOP - height * 0.5f
                                  : rows[r].front().offset.y + shiftY;
            for (const Placed& p : rows[r])
                put(p, { p.offset.x + (split ? (right ? WIDTH * 0.5f : left) : 0.0f), y });
        }
    }

    glm::vec2 fittedFor_ { 0.0f };
    engine::Insets fittedInsets_;
    float height_ = 0.0f; // the one column's
};

// A button showing the computer's level that moves it on by one per tap; each tap also goes to
// the studio as the design event "Level:<name>" with the level's number.
engine::UIButton* AddLevelButton(
    engine::Engine& e, GameObject* card, const char* name, float y, float width, float x) {
    engine::UIButton* button = AddCardButton(e, card, name, "", y, GO_BUTTON);
    button->size.x = width;
    button->offset.x = x;
    auto* level = button->gameObject()->AddComponent<ui::LevelButton>();
    level->button = button;
    level->onChosen = [](int chosen) {
        if (auto* manager = analytics::GameAnalyticsManager::Instance.get())
            manager->SendDesignEvent(
                std::string("Level:") + ai::LevelName(chosen), static_cast<float>(chosen));
    };
    level->Update();
    button->AddListener(level, &ui::LevelButton::Choose);
    return button;
}

// The welcome screen's king: a boxwood king beside the game's name, turning slowly. Each frame it
// is set in front of the camera where the title shows, the height of one and a half lines of the
// title, so it keeps its place beside the name at every screen size.
class TitleKing : public engine::Component {
public:
    ENGINE_COMPONENT(TitleKing, engine::Component)
    engine::Weak<engine::UIText> title;
    float degreesPerSecond = 30.0f;

    void Update() override {
        engine::Engine& e = gameObject()->engine();
        const engine::Camera* camera = e.MainCamera();
        if (!camera || !title) return;
        const glm::vec2 screen = e.screenSize();
        const engine::Rect r = title->ScreenRect(screen);
        // The name's width, from its letters' usual advance in the UI font (about 0.6 em).
        const float pixelsPerUnit = r.size().y / TITLE_BOX;
        const float halfName
            = 0.3f * TITLE_SIZE * pixelsPerUnit * static_cast<float>(title->text.size());
        const float kingPixels = r.size().y * 1.5f;
        const glm::vec2 foot(
            r.center().x - halfName - kingPixels * 0.35f, r.center().y + kingPixels * 0.45f);
        const engine::Ray ray = camera->ScreenPointToRay(foot, screen);
        constexpr float DISTANCE = 4.0f;
        const glm::vec3 at = ray.origin + ray.direction * DISTANCE;
        const float depth = glm::dot(at - ray.origin, camera->gameObject()->forward());
        const float worldPerPixel
            = 2.0f * depth * std::tan(glm::radians(camera->fieldOfView) * 0.5f) / screen.y;
        spin_ += degreesPerSecond * static_cast<float>(e.unscaledDeltaTime());
        gameObject()->SetPosition(at);
        gameObject()->SetRotation(camera->gameObject()->rotation()
            * glm::angleAxis(glm::radians(spin_), glm::vec3(0, 1, 0)));
        gameObject()->localScale = glm::vec3(kingPixels * worldPerPixel / height_);
    }

    void Start() override {
        height_ = render::MeshBounds(*PieceMesh(rules::PieceKind::King)).max.y;
    }

private:
    float spin_ = 0.0f;
    float height_ = 1.0f;
};

void AddTitleKing(engine::Engine& e, GameObject* card) {
    GameObject* king = e.CreateObject("TitleKing");
    engine::Material m = PieceMaterial(true);
    m.castShadow = false;
    m.receiveShadow = false;
    king->AddComponent<engine::MeshRenderer>(PieceMesh(rules::PieceKind::King), m);
    auto* logo = king->AddComponent<TitleKing>();
    for (GameObject* child : card->children())
        if (child->name == "Title") logo->title = child->GetComponent<engine::UIText>();
}

// The settings card over the main menu: a switch for each of the player's choices and a way back.
// Built after everything else on the menu, so that it is drawn over it and takes the presses.
void AddSettingsPanel(engine::Engine& e, ui::SettingsMenu* menu) {
    // No taller than any screen's UI scale keeps in view (FIT_HEIGHT).
    GameObject* panel = AddOverlayCard(e, "Settings", "Settings", { 520.0f, 552.0f }, -212.0f);
    // Opaque, so the main menu's card does not show through.
    e.Find("SettingsCard")->GetComponent<engine::UIPanel>()->color.w = 1.0f;
    menu->settingsUI = panel;
    const auto add
        = [&](const char* name, float y, ButtonColors colors, void (ui::SettingsMenu::*act)()) {
              auto* button = AddCardButton(e, panel, name, "", y, colors);
              button->AddListener(menu, act);
              return button;
          };
    menu->soundButton = add("SoundButton", -118.0f, GO_BUTTON, &ui::SettingsMenu::ToggleSound);
    menu->motionButton = add("MotionButton", -38.0f, GO_BUTTON, &ui::SettingsMenu::ToggleMotion);
    menu->coordinatesButton
        = add("CoordinatesButton", 42.0f, GO_BUTTON, &ui::SettingsMenu::ToggleCoordinates);
    AddLevelButton(e, panel, "SettingsLevelButton", 122.0f, 320.0f, 0.0f);
    add("SettingsDoneButton", 212.0f, LEAVE_BUTTON, &ui::SettingsMenu::Close)->label = "Done";
}

} // namespace

engine::SceneDef WelcomeScene() {
    return { "Welcome", [](engine::Engine& e) {
                AddAnalyticsManager(e);
                AddTurningBoard(e);
                GameObject* card
                    = AddCard(e, "chess3d", "You play white against the computer", 220.0f, true);
                AddTitleKing(e, card);
                auto* welcome = card->AddComponent<Welcome>();
                AddCardButton(e, card, "StartButton", "Start", 40.0f, GO_BUTTON)
                    ->AddListener(welcome, &Welcome::StartGame);
            } };
}

constexpr float NOTE_ROOM = 36.0f;

// The main menu's card kept to the screen (MenuCardFit): its title and line, its buttons in rows
// (those that share a height share a row) and the note.
void FitMenuCard(GameObject* card, engine::UIText* note) {
    auto* fit = card->AddComponent<MenuCardFit>();
    fit->card = card->GetComponent<engine::UIPanel>();
    for (GameObject* child : card->children()) {
        auto* element = child->GetComponent<engine::UIElement>();
        if (!element) continue;
        const MenuCardFit::Placed placed { element, element->offset };
        if (element == note) {
            fit->foot.push_back(placed);
        } else if (engine::ComponentCast<engine::UIButton>(element)) {
            if (fit->rows.empty() || fit->rows.back().front().offset.y != element->offset.y)
                fit->rows.emplace_back();
            fit->rows.back().push_back(placed);
        } else {
            fit->heading.push_back(placed);
        }
    }
}

engine::SceneDef MainMenuScene() {
    return { "MainMenu",
        [](engine::Engine& e) {
            AddTurningBoard(e);
            // The rewarded ads and their fallbacks, on one object: the rewarded video falls back
            // on the rewarded interstitial, and that on the app-open ad.
            GameObject* adsObject = e.CreateObject("Ads");
            adsObject->AddComponent<ads::AdmobOpenApp>();
            adsObject->AddComponent<ads::AdmobRewardedInterstitial>();
            auto* rewarded = adsObject->AddComponent<ads::AdmobRewardedVideo>();

            // Continue leads while there is an unfinished game; the card grows to hold it.
            const bool canContinue = MainMenu::CanContinue();
            const int buttons = canContinue ? 5 : 4;
            // Room under the buttons for the note of hints won.
            const float height = 274.0f + 88.0f * static_cast<float>(buttons - 1)
                + (canContinue ? 6.0f : 0.0f) + NOTE_ROOM;
            GameObject* card = AddCard(e, "Main Menu", "Tap or drag a piece to move it", height);
            auto* menu = card->AddComponent<MainMenu>();
            float y = -height * 0.5f + 210.0f;
            auto* nextGame = card->AddComponent<board::NextGameHints>();
            auto* note = e.CreateObject("HintsNote", card)->AddComponent<engine::UIText>();
            note->fontSize = 24.0f;
            note->color = { 0.55f, 0.95f, 0.6f, 1.0f };
            note->size = { 440.0f, 36.0f };
            note->offset = { 0.0f, height * 0.5f - 26.0f - NOTE_ROOM * 0.5f };
            nextGame->note = engine::Weak<engine::UIText>(note);
            auto* play = [&] {
                if (!canContinue) return AddCardButton(e, card, "PlayButton", "Play", y, GO_BUTTON);
                // Continue leads, the largest button; Play asks before the kept game is lost.
                auto* resume = AddCardButton(e, card, "ContinueButton", "Continue", y, GO_BUTTON);
                resume->size = { 400.0f, 84.0f };
                resume->fontSize = 32.0f;
                resume->AddListener(menu, &MainMenu::ContinueGame);
                y += 94.0f;
                return AddCardButton(e, card, "PlayButton", "Play", y, GO_BUTTON);
            }();
            if (canContinue) {
                play->AddListener(menu, &MainMenu::AskNewGame);
            } else {
                play->AddListener(menu, &MainMenu::ForgetSavedGame);
                play->AddListener(menu, &MainMenu::PlayGame);
            }
            // Play and, beside it, the level it will be played at.
            play->size.x = 140.0f;
            play->offset.x = -150.0f;
            AddLevelButton(e, card, "LevelButton", y, 280.0f, 80.0f);
            y += 88.0f;
            auto* reward = AddCardButton(e, card, "RewardButton", "Watch an ad", y, GO_BUTTON);
            reward->AddListener(nextGame, &board::NextGameHints::Expect);
            reward->AddListener(rewarded, &ads::AdmobRewardedVideo::ShowRewardedAd);
            y += 88.0f;
            auto* settingsMenu = e.CreateObject("SettingsMenu")->AddComponent<ui::SettingsMenu>();
            AddCardButton(e, card, "SettingsButton", "Settings", y, GO_BUTTON)
                ->AddListener(settingsMenu, &ui::SettingsMenu::Open);
            y += 88.0f;
            auto* quit = AddCardButton(e, card, "QuitButton", "Quit", y, LEAVE_BUTTON);
            quit->AddListener(menu, &MainMenu::QuitGame);
            FitMenuCard(card, note);
            AddSettingsPanel(e, settingsMenu);
            if (canContinue) {
                const QuestionParts ask = AddQuestion(e, "Play", "Start a new game?",
                    "The game in progress will be lost.", "New Game", LEAVE_BUTTON);
                menu->newGameQuestion = ask.question;
                ask.confirm->AddListener(menu, &MainMenu::ConfirmNewGame);
                ask.cancel->AddListener(menu, &MainMenu::CancelNewGame);
            }
        } };
}

} // namespace scenes
