/*
 * Sets up a small demo scene: a chessboard with four turned shapes on it, a highlighted square, a
 * title and a panel with a button. SampleScene hands out Build as a function, and nothing exists
 * until that runs against an engine. Build creates the objects by name, and two components then
 * react to input: PointerMarker on each update, and ClickCounter when the button is clicked.
 * ClickCounter finds its text and vase through the name strings used in Build, so the two must
 * stay in step. Board square (x, y) is centred on world (x, 0, y), which the meshes, the shapes'
 * positions and the pointer test all rely on.
 */
#include "scenes/SampleScene.h"

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/UI.h"
#include "platform/render/MeshBuilder.h"
#include "scenes/SceneParts.h"

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>

namespace scenes {

namespace {

using engine::Material;
using engine::Mesh;
using render::ProfilePoint;

constexpr glm::vec4 LIGHT_SQUARE { 0.91f, 0.85f, 0.72f, 1.0f };
constexpr glm::vec4 DARK_SQUARE { 0.46f, 0.31f, 0.21f, 1.0f };
constexpr glm::vec4 FRAME_WOOD { 0.24f, 0.15f, 0.09f, 1.0f };
constexpr glm::vec4 IVORY { 0.93f, 0.90f, 0.84f, 1.0f };
constexpr glm::vec4 EBONY { 0.22f, 0.21f, 0.23f, 1.0f };
// The alpha of 0.55 lets the square underneath show through.
constexpr glm::vec4 HIGHLIGHT { 0.95f, 0.80f, 0.15f, 0.55f };

// Appends a quarter-to-full circle arc of the profile: centre height `center`, from angle
// `from` to `to` (degrees, 0 = outward, 90 = up).
void AddArc(std::vector<ProfilePoint>& profile, float center, float radius, float from, float to,
    int steps) {
    // Both ends are included, so this appends steps + 1 points. `steps` must be at least 1, or the
    // division below is 0 / 0.
    for (int i = 0; i <= steps; ++i) {
        float a
            = glm::radians(from + (to - from) * static_cast<float>(i) / static_cast<float>(steps));
        profile.push_back({ radius * std::cos(a), center + radius * std::sin(a) });
    }
}

std::shared_ptr<const Mesh> BoardSquares(bool light) {
    render::MeshBuilder builder;
    Mesh square = render::Plane({ 1.0f, 1.0f });
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            if (((x + y) % 2 == 1) == light)
                builder.Add(square, glm::translate(glm::mat4(1.0f), glm::vec3(x, 0.0f, y)));
    return std::move(builder).Share();
}

std::shared_ptr<const Mesh> Pawn() {
    std::vector<ProfilePoint> p { { 0.34f, 0.0f }, { 0.34f, 0.07f }, { 0.29f, 0.11f },
        { 0.29f, 0.15f }, { 0.21f, 0.20f }, { 0.14f, 0.42f }, { 0.21f, 0.47f }, { 0.21f, 0.51f },
        { 0.11f, 0.56f } };
    // Starting at -70 degrees puts the first point at radius 0.055 and height 0.56, level with the
    // collar's last point, so the head sits on the neck without a gap. Ending at 90 closes it on
    // the axis at 0.87.
    AddArc(p, 0.71f, 0.16f, -70.0f, 90.0f, 16);
    return std::make_shared<const Mesh>(render::Lathe(p));
}

std::shared_ptr<const Mesh> Vase() {
    std::vector<ProfilePoint> p { { 0.0f, 0.0f }, { 0.26f, 0.0f }, { 0.26f, 0.04f },
        { 0.18f, 0.08f } };
    // A round belly narrowing into a slender neck, sampled from a smooth curve.
    for (int i = 0; i <= 24; ++i) {
        float t = static_cast<float>(i) / 24.0f;
        // The sine completes its half wave at t = 0.8 and stays at zero after that. The belly is
        // widest at t = 0.4, with radius 0.08 + 0.22 + 0.012 = 0.312 at height 0.42; from t = 0.8
        // on only the slight widening of the neck remains, reaching 0.11 at the top.
        float belly = std::sin(std::min(t / 0.8f, 1.0f) * glm::pi<float>());
        p.push_back({ 0.08f + 0.22f * belly + 0.03f * t, 0.10f + t * 0.80f });
    }
    // The lip flares out, turns inward and drops to the axis at 0.88, leaving a shallow hollow as
    // the mouth.
    p.push_back({ 0.16f, 0.95f });
    p.push_back({ 0.13f, 0.95f });
    p.push_back({ 0.0f, 0.88f });
    return std::make_shared<const Mesh>(render::Lathe(p, { 48 }));
}

// A tower: a lathe body with four box battlements, combined into one mesh.
std::shared_ptr<const Mesh> Tower() {
    std::vector<ProfilePoint> p { { 0.36f, 0.0f }, { 0.36f, 0.08f }, { 0.30f, 0.12f },
        { 0.24f, 0.18f }, { 0.22f, 0.62f }, { 0.29f, 0.68f }, { 0.29f, 0.80f }, { 0.0f, 0.80f } };
    render::MeshBuilder builder;
    builder.Add(render::Lathe(p, { 32, 40.0f }));
    Mesh merlon = render::Box({ 0.11f, 0.12f, 0.16f });
    for (int i = 0; i < 4; ++i) {
        glm::mat4 t = glm::rotate(
            glm::mat4(1.0f), glm::half_pi<float>() * static_cast<float>(i), { 0, 1, 0 });
        // The shift outward applies first and the quarter turn second, so each box lands on the
        // rim already facing outward. Its centre is half its height above the tower's top: 0.80 +
        // 0.06 = 0.86.
        builder.Add(merlon, glm::translate(t, glm::vec3(0.22f, 0.86f, 0.0f)));
    }
    return std::move(builder).Share();
}

std::shared_ptr<const Mesh> Orb() {
    std::vector<ProfilePoint> p { { 0.28f, 0.0f }, { 0.28f, 0.06f }, { 0.12f, 0.12f } };
    AddArc(p, 0.36f, 0.26f, -68.0f, 90.0f, 24);
    return std::make_shared<const Mesh>(render::Lathe(p, { 40 }));
}

void AddShape(engine::Engine& e, const char* name, std::shared_ptr<const Mesh> mesh,
    Material material, glm::vec3 position, float scale = 1.0f) {
    auto* o = e.CreateObject(name);
    o->localPosition = position;
    o->localScale = glm::vec3(scale);
    o->AddComponent<engine::MeshRenderer>(std::move(mesh), material);
}

// Marks the square under the pointer with a cross of debug lines, found with the camera ray.
class PointerMarker : public engine::Component {
public:
    void Update() override {
        auto& e = gameObject()->engine();
        engine::Camera* camera = e.MainCamera();
        glm::vec2 pointer = e.input().pointerPosition();
        // A negative x is taken to mean there is no pointer to follow.
        if (!camera || pointer.x < 0.0f) return;
        engine::Ray ray = camera->ScreenPointToRay(pointer, e.screenSize());
        // A ray that is level or rising never meets the board from above; this also keeps the
        // division below away from zero.
        if (ray.direction.y >= -1e-4f) return;
        glm::vec3 hit = ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
        // Squares reach half a unit either side of their centre, so 1.5 up to 2.5 gives 2. The
        // floor matters left of the board: -0.8 becomes -1 and is rejected, where a bare cast
        // would give 0.
        int x = static_cast<int>(std::floor(hit.x + 0.5f)),
            y = static_cast<int>(std::floor(hit.z + 0.5f));
        if (x < 0 || x > 7 || y < 0 || y > 7) return;
        const glm::vec4 color { 1.0f, 1.0f, 1.0f, 0.9f };
        // The small height lifts the lines clear of both the squares and the highlight tile.
        float fx = static_cast<float>(x), fy = static_cast<float>(y), h = 0.005f;
        e.DrawLine({ fx - 0.4f, h, fy - 0.4f }, { fx + 0.4f, h, fy + 0.4f }, color);
        e.DrawLine({ fx - 0.4f, h, fy + 0.4f }, { fx + 0.4f, h, fy - 0.4f }, color);
    }
};

// The button's handler: counts clicks in the text and recolours the vase.
class ClickCounter : public engine::Component {
public:
    void Start() override {
        auto& e = gameObject()->engine();
        auto* button = gameObject()->GetComponent<engine::UIButton>();
        engine::GameObject* textObject = e.Find("SampleText");
        engine::GameObject* vaseObject = e.Find("SampleVase");
        // If anything is missing, no listener is added and the button simply does nothing here.
        if (!button || !textObject || !vaseObject) return;
        text_ = textObject->GetComponent<engine::UIText>();
        vase_ = vaseObject->GetComponent<engine::MeshRenderer>();
        // The listener keeps a plain `this`, so the component has to live as long as the button
        // can call it.
        button->AddListener([this] { OnClick(); });
    }

private:
    void OnClick() {
        ++clicks_;
        if (text_)
            text_->text
                = "Clicked " + std::to_string(clicks_) + (clicks_ == 1 ? " time" : " times");
        const auto& colors = SampleVaseColors();
        // The vase starts with colour 0, so the first click picks entry 1 and the fourth, 4 % 4 =
        // 0, returns to the start.
        if (vase_) vase_->material.baseColor = colors[static_cast<size_t>(clicks_) % colors.size()];
    }

    // Weak handles, tested before each use, so a click still works if the text or the vase has
    // gone.
    engine::Weak<engine::UIText> text_;
    engine::Weak<engine::MeshRenderer> vase_;
    int clicks_ = 0;
};

void Build(engine::Engine& e) {
    auto* camera = e.CreateObject("Camera");
    camera->AddComponent<engine::Camera>()->fieldOfView = 40.0f;
    camera->localPosition = { 3.5f, 9.0f, 13.5f };
    glm::vec3 target { 3.5f, 0.0f, 4.6f };
    // The view direction must not run parallel to the up vector, because the sideways axis comes
    // from their cross product.
    camera->localRotation
        = glm::quatLookAtLH(glm::normalize(target - camera->localPosition), { 0, 1, 0 });

    auto* sun = e.CreateObject("Sun");
    sun->localRotation
        = glm::quatLookAtLH(glm::normalize(glm::vec3(0.75f, -1.0f, -0.45f)), { 0, 1, 0 });
    sun->AddComponent<engine::DirectionalLight>();

    AddShape(e, "LightSquares", BoardSquares(true), Surface(LIGHT_SQUARE, 0.10f, 24.0f), {});
    AddShape(e, "DarkSquares", BoardSquares(false), Surface(DARK_SQUARE, 0.10f, 24.0f), {});
    // The frame sits a little below the squares so the two never share a plane.
    AddShape(e, "BoardFrame", std::make_shared<const Mesh>(render::Box({ 8.8f, 0.3f, 8.8f })),
        Surface(FRAME_WOOD, 0.15f, 32.0f), { 3.5f, -0.16f, 3.5f });

    AddShape(e, "SamplePawn", Pawn(), Surface(IVORY, 0.45f, 48.0f), { 2.0f, 0.0f, 5.0f }, 1.25f);
    AddShape(e, "SampleVase", Vase(), Surface(SampleVaseColors().front(), 0.6f, 64.0f),
        { 3.0f, 0.0f, 3.0f }, 1.25f);
    AddShape(e, "SampleTower", Tower(), Surface(EBONY, 0.5f, 40.0f), { 5.0f, 0.0f, 4.0f }, 1.25f);
    AddShape(e, "SampleOrb", Orb(), Surface(IVORY, 0.7f, 80.0f), { 5.0f, 0.0f, 1.0f }, 1.25f);

    // A highlighted square: an overlay just above the board, drawn on top of it.
    Material tile;
    tile.baseColor = HIGHLIGHT;
    tile.unlit = true;
    tile.castShadow = false;
    auto* highlight = e.CreateObject("SampleHighlight");
    // The same square the pawn stands on.
    highlight->localPosition = { 2.0f, 0.0001f, 5.0f };
    highlight
        ->AddComponent<engine::MeshRenderer>(
            std::make_shared<const Mesh>(render::Plane({ 1.0f, 1.0f })), tile)
        ->drawOrder
        = 1;

    e.CreateObject("PointerMarker")->AddComponent<PointerMarker>();

    auto* title = e.CreateObject("SampleTitle")->AddComponent<engine::UIText>();
    title->text = "chess3d";
    title->fontSize = 44.0f;
    title->align = engine::TextAlign::Left;
    title->anchor = { 0.0f, 0.0f };
    title->pivot = { 0.0f, 0.0f };
    title->offset = { 32.0f, 24.0f };
    title->size = { 400.0f, 60.0f };

    auto* panel = e.CreateObject("SamplePanel")->AddComponent<engine::UIPanel>();
    panel->anchor = { 1.0f, 0.0f };
    panel->pivot = { 1.0f, 0.0f };
    panel->offset = { -32.0f, 32.0f };
    panel->size = { 360.0f, 170.0f };
    panel->cornerRadius = 16.0f;

    auto* text = e.CreateObject("SampleText")->AddComponent<engine::UIText>();
    text->text = "Press the button";
    text->fontSize = 26.0f;
    text->anchor = { 1.0f, 0.0f };
    text->pivot = { 0.5f, 0.5f };
    // The text and button are placed from the screen corner, not from the panel, so they must move
    // with it by hand. The panel's centre is its right margin plus half its width: -32 - 180 =
    // -212.
    text->offset = { -212.0f, 76.0f };
    text->size = { 340.0f, 40.0f };

    auto* buttonObject = e.CreateObject("SampleButton");
    auto* button = buttonObject->AddComponent<engine::UIButton>();
    button->label = "Recolour";
    button->anchor = { 1.0f, 0.0f };
    button->pivot = { 0.5f, 0.5f };
    button->offset = { -212.0f, 150.0f };
    button->size = { 240.0f, 64.0f };
    buttonObject->AddComponent<ClickCounter>();
}

} // namespace

// The list must not be empty: Build takes its first entry and the click handler divides by its
// size. Being a local static, it is built on first use and the returned reference stays valid
// afterwards.
const std::vector<glm::vec4>& SampleVaseColors() {
    static const std::vector<glm::vec4> colors { { 0.16f, 0.42f, 0.80f, 1.0f },
        { 0.80f, 0.22f, 0.18f, 1.0f }, { 0.20f, 0.62f, 0.32f, 1.0f },
        { 0.85f, 0.62f, 0.12f, 1.0f } };
    return colors;
}

engine::SceneDef SampleScene() {
    return { "Sample", Build };
}

} // namespace scenes
