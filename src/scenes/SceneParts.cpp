/*
 * Fills a scene with objects and sets their components' fields once; nothing here runs per frame.
 * Solid models pass through AddModel with a material from Surface, while AddStartingPieceModels
 * makes its own renderers because they also need a reflection mesh. AddQuestion is put together
 * from AddOverlayCard and AddCardButton, and finds the first one's parts again by name, so the two
 * must agree on how names are formed. The returned pointers are for the caller to adjust or
 * connect.
 */
#include "scenes/SceneParts.h"

#include "analytics/GameAnalyticsManager.h"
#include "analytics/OnClickAnalytics.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Mesh.h"
#include "scenes/BoardModels.h"
#include "scenes/PieceModels.h"
#include "ui/PlayerSettings.h"
#include "ui/Question.h"
#include "ui/ShowWhileOn.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtx/quaternion.hpp>
#include <string>
#include <utility>

using rules::ClassName;
using rules::PieceKind;

namespace scenes {

namespace {

using engine::Material;

// Models keep draw order 0 unless told otherwise; the backdrop and the labels ask for 1 and so
// come after the table, the frame and the squares.
engine::GameObject* AddModel(engine::Engine& e, const char* name,
    std::shared_ptr<const engine::Mesh> mesh, Material material, int drawOrder = 0) {
    engine::GameObject* object = e.CreateObject(name);
    object->AddComponent<engine::MeshRenderer>(std::move(mesh), material)->drawOrder = drawOrder;
    return object;
}

} // namespace

Material Surface(glm::vec4 color, float specular, float shininess) {
    Material m;
    m.baseColor = color;
    m.specular = specular;
    m.shininess = shininess;
    return m;
}

void SetBackdrop(engine::Camera& camera) {
    camera.clearColor = BACKDROP_COLOR;
    // The fog's range runs from 24 units to the table's radius, so resizing the table moves its
    // far end; the range stays in order only while that radius is above 24.
    camera.fogStart = 24.0f;
    camera.fogEnd = TABLE_RADIUS;
    camera.vignette = 0.35f;
}

void AddSun(engine::Engine& e) {
    engine::GameObject* sun = e.CreateObject("Sun");
    // Turns the object's +Z axis onto the light's direction, mostly downward: about (0.37, -0.82,
    // -0.45) once normalized. glm::rotation expects two unit vectors, hence the normalize.
    sun->localRotation
        = glm::rotation(glm::vec3(0, 0, 1), glm::normalize(glm::vec3(0.45f, -1.0f, -0.55f)));
    auto* light = sun->AddComponent<engine::DirectionalLight>();
    light->intensity = 1.05f;
    light->ambient = { 0.3f, 0.31f, 0.34f };
}

void AddBoardModels(engine::Engine& e) {
    const BoardModels& board = SharedBoardModels();
    Material backdrop = Surface(BACKDROP_COLOR, 0.0f, 1.0f);
    // Unlit and without shadows, so that the sun cannot shift it from the colour that the camera
    // clears to.
    backdrop.unlit = true;
    backdrop.castShadow = false;
    backdrop.receiveShadow = false;
    // Drawn after everything else that is opaque, so that only what the rest leaves is filled.
    AddModel(e, "Backdrop", board.backdrop, backdrop, 1);
    AddModel(e, "Table", board.table, Surface({ 0.2f, 0.135f, 0.09f, 1.0f }, 0.08f, 12.0f));
    // Walnut for the frame and the dark squares, maple for the light ones, under a lacquer that
    // mirrors the pieces a little.
    Material frame = Surface({ 0.3f, 0.18f, 0.1f, 1.0f }, 0.35f, 40.0f);
    frame.grain = engine::Grain::Frame;
    frame.grainStrength = 0.3f;
    AddModel(e, "Frame", board.frame, frame);
    // Two objects carry all the squares, one mesh for each shade. Both share the lacquer and the
    // shine, and differ in colour and in how strongly the grain shows.
    for (bool light : { true, false }) {
        Material squares = light ? Surface({ 0.89f, 0.8f, 0.64f, 1.0f }, 0.3f, 56.0f)
                                 : Surface({ 0.55f, 0.37f, 0.23f, 1.0f }, 0.3f, 56.0f);
        squares.grain = engine::Grain::Squares;
        squares.grainStrength = light ? 0.12f : 0.2f;
        squares.lacquer = 0.2f;
        AddModel(e, light ? "LightSquares" : "DarkSquares",
            light ? board.lightSquares : board.darkSquares, squares);
    }
    Material ink = Surface({ 0.93f, 0.8f, 0.52f, 1.0f }, 0.4f, 40.0f);
    ink.castShadow = false;
    engine::GameObject* labels = AddModel(e, "Labels", board.labels, ink, 1);
    // The player may turn the coordinates off on the settings card.
    auto* coordinates = e.CreateObject("CoordinatesSwitch")->AddComponent<ui::ShowWhileOn>();
    coordinates->target = labels;
    coordinates->setting = ui::PlayerSettings::COORDINATES_KEY;
}

// The order of the tests matters. A knight's angle already holds black's half turn (195 = 180 +
// 15), so it must return before the general case adds one. A black pawn then gets the half turn,
// while a white pawn and either side's Bishup reach the last line.
glm::quat PieceFacing(PieceKind kind, bool white) {
    // White's knights look to the player's left and black's to the right, each turned a little
    // toward the opponent.
    if (kind == PieceKind::Knight)
        return glm::angleAxis(glm::radians(white ? 15.0f : 195.0f), glm::vec3(0, 1, 0));
    // Both sides' bishops show their slit toward white's seat, where the player sits.
    if (!white && kind != PieceKind::Bishup)
        return glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0));
    // The constructor takes w first, so this is the identity: no turn at all.
    return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

// The card and the title are both children of the panel, not of each other, so activating the
// panel brings up the whole group. The dimming panel is made first, then the card, then the title,
// from back to front. A negative `titleOffsetY` puts the title above the centre.
engine::GameObject* AddOverlayCard(engine::Engine& e, const std::string& name,
    const char* titleText, glm::vec2 cardSize, float titleOffsetY) {
    engine::GameObject* panel = e.CreateObject(name + "Panel");
    panel->SetActive(false);

    auto* dim = panel->AddComponent<engine::UIPanel>();
    dim->fullScreen = true;
    dim->color = { 0.0f, 0.0f, 0.0f, 0.45f };
    dim->cornerRadius = 0.0f;

    auto* card = e.CreateObject(name + "Card", panel)->AddComponent<engine::UIPanel>();
    card->size = cardSize;
    card->color = { 0.07f, 0.08f, 0.11f, 0.88f };
    card->cornerRadius = 22.0f;

    auto* title = e.CreateObject(name + "Title", panel)->AddComponent<engine::UIText>();
    title->text = titleText;
    title->fontSize = 50.0f;
    // Leaves 20 units free on each side: a card 480 wide gets a title 440 wide.
    title->size = { cardSize.x - 40.0f, 70.0f };
    title->offset = { 0.0f, titleOffsetY };
    return panel;
}

// The prefix grows on the way down: a `name` of "Leave" makes "LeaveQuestion", from which
// AddOverlayCard makes "LeaveQuestionPanel", "LeaveQuestionCard" and "LeaveQuestionTitle". The
// lookups below rely on those endings and use the results unchecked, so a change of ending must be
// made in both functions.
QuestionParts AddQuestion(engine::Engine& e, const std::string& name, const char* title,
    const char* line, const char* confirmLabel, ButtonColors confirmColors) {
    // A null `line` counts as an empty one; the pointer is tested before it is read. Either gives
    // the shorter card with no line object.
    const bool twoLines = line && *line;
    const glm::vec2 card { 480.0f, twoLines ? 360.0f : 320.0f };
    engine::GameObject* panel
        = AddOverlayCard(e, name + "Question", title, card, twoLines ? -118.0f : -98.0f);
    // Opaque: nothing of what it covers shows through.
    e.Find(name + "QuestionCard")->GetComponent<engine::UIPanel>()->color.w = 1.0f;
    auto* titleText = e.Find(name + "QuestionTitle")->GetComponent<engine::UIText>();
    titleText->fontSize = 40.0f;
    if (twoLines) {
        auto* text = e.CreateObject(name + "QuestionLine", panel)->AddComponent<engine::UIText>();
        text->text = line;
        text->fontSize = 26.0f;
        text->color = { 0.85f, 0.82f, 0.74f, 1.0f };
        text->size = { card.x - 40.0f, 40.0f };
        text->offset = { 0.0f, -62.0f };
    }
    // The buttons start 20 units lower to clear the second line. Their offsets are then 20 and
    // 104, or 0 and 84 without it; at 72 units high they are 12 apart either way.
    const float first = twoLines ? 20.0f : 0.0f;
    QuestionParts parts;
    parts.question = panel->AddComponent<ui::Question>();
    parts.confirm = AddCardButton(
        e, panel, (name + "ConfirmButton").c_str(), confirmLabel, first, confirmColors);
    parts.cancel = AddCardButton(
        e, panel, (name + "CancelButton").c_str(), "Cancel", first + 84.0f, GO_BUTTON);
    parts.question->answers = { parts.confirm, parts.cancel };
    return parts;
}

// `card` is simply the parent object: AddQuestion passes the full-screen panel, whose centre is
// also the card's. The only listener added here plays the click sound, so the caller connects what
// the button is for.
engine::UIButton* AddCardButton(engine::Engine& e, engine::GameObject* card, const char* name,
    const char* label, float offsetY, ButtonColors colors) {
    auto* button = e.CreateObject(name, card)->AddComponent<engine::UIButton>();
    button->label = label;
    button->size = { 320.0f, 72.0f };
    button->offset = { 0.0f, offsetY };
    button->fontSize = 28.0f;
    button->color = colors.color;
    button->hoverColor = colors.hover;
    // Darkens the colour to three quarters and keeps its alpha: a blue of 0.82 becomes 0.615.
    button->pressedColor = colors.color * glm::vec4(0.75f, 0.75f, 0.75f, 1.0f);
    button->cornerRadius = 14.0f;
    button->gameObject()->AddComponent<analytics::OnClickAnalytics>();
    button->AddListener([] { audio::Audio::Play(audio::Sound::Button); });
    return button;
}

void AddAnalyticsManager(engine::Engine& e) {
    e.CreateObject("GameAnalytics")->AddComponent<analytics::GameAnalyticsManager>();
}

// White stands on rows 7 and 6, black on 0 and 1, with the same back rank for both. For white at x
// = 0 the inner loop puts BACK_RANK[0] at (0, 0, 7) and a pawn at (0, 0, 6). Pieces of one kind
// share a name on both sides, so a name does not single one out.
void AddStartingPieceModels(engine::Engine& e) {
    for (bool white : { true, false }) {
        const float back = white ? 7.0f : 0.0f;
        const float pawns = white ? 6.0f : 1.0f;
        for (int x = 0; x < 8; ++x) {
            for (auto [kind, row] :
                { std::pair { rules::BACK_RANK[x], back }, std::pair { PieceKind::Pawn, pawns } }) {
                engine::GameObject* o = e.CreateObject(std::string("Decor") + ClassName(kind));
                o->localPosition = { static_cast<float>(x), 0.0f, row };
                o->localRotation = PieceFacing(kind, white);
                o->AddComponent<engine::MeshRenderer>(PieceMesh(kind), PieceMaterial(white))
                    ->reflectionMesh
                    = MirrorPieceMesh(kind);
            }
        }
    }
}

} // namespace scenes
