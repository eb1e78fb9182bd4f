#include "scenes/SceneParts.h"

#include "analytics/GameAnalyticsManager.h"
#include "analytics/OnClickAnalytics.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Mesh.h"
#include "scenes/BoardModels.h"
#include "scenes/PieceModels.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtx/quaternion.hpp>
#include <string>
#include <utility>

using rules::ClassName;
using rules::PieceKind;

namespace scenes {

namespace {

using engine::Material;

void AddModel(engine::Engine& e, const char* name, std::shared_ptr<const engine::Mesh> mesh,
    Material material, int drawOrder = 0) {
    e.CreateObject(name)->AddComponent<engine::MeshRenderer>(std::move(mesh), material)->drawOrder
        = drawOrder;
}

} // namespace

Material Surface(glm::vec4 color, float specular, float shininess) {
    Material m;
    m.baseColor = color;
    m.specular = specular;
    m.shininess = shininess;
    return m;
}

void AddSun(engine::Engine& e) {
    engine::GameObject* sun = e.CreateObject("Sun");
    sun->localRotation
        = glm::rotation(glm::vec3(0, 0, 1), glm::normalize(glm::vec3(0.45f, -1.0f, -0.55f)));
    auto* light = sun->AddComponent<engine::DirectionalLight>();
    light->intensity = 1.05f;
    light->ambient = { 0.3f, 0.31f, 0.34f };
}

void AddBoardModels(engine::Engine& e) {
    const BoardModels& board = SharedBoardModels();
    AddModel(e, "Table", board.table, Surface({ 0.17f, 0.2f, 0.19f, 1.0f }, 0.05f, 8.0f));
    AddModel(e, "Frame", board.frame, Surface({ 0.3f, 0.18f, 0.1f, 1.0f }, 0.3f, 32.0f));
    AddModel(
        e, "LightSquares", board.lightSquares, Surface({ 0.89f, 0.8f, 0.64f, 1.0f }, 0.15f, 24.0f));
    AddModel(
        e, "DarkSquares", board.darkSquares, Surface({ 0.55f, 0.37f, 0.23f, 1.0f }, 0.15f, 24.0f));
    Material ink = Surface({ 0.93f, 0.8f, 0.52f, 1.0f }, 0.4f, 40.0f);
    ink.castShadow = false;
    AddModel(e, "Labels", board.labels, ink, 1);
}

glm::quat PieceFacing(PieceKind kind, bool white) {
    // White's knights look to the player's left and black's to the right, each turned a little
    // toward the opponent.
    if (kind == PieceKind::Knight)
        return glm::angleAxis(glm::radians(white ? 15.0f : 195.0f), glm::vec3(0, 1, 0));
    if (!white) return glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0));
    return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

engine::UIButton* AddCardButton(engine::Engine& e, engine::GameObject* card, const char* name,
    const char* label, float offsetY, ButtonColors colors) {
    auto* button = e.CreateObject(name, card)->AddComponent<engine::UIButton>();
    button->label = label;
    button->size = { 320.0f, 72.0f };
    button->offset = { 0.0f, offsetY };
    button->fontSize = 28.0f;
    button->color = colors.color;
    button->hoverColor = colors.hover;
    button->pressedColor = colors.color * glm::vec4(0.75f, 0.75f, 0.75f, 1.0f);
    button->cornerRadius = 14.0f;
    button->gameObject()->AddComponent<analytics::OnClickAnalytics>();
    button->AddListener([] { audio::Audio::Play(audio::Sound::Button); });
    return button;
}

void AddAnalyticsManager(engine::Engine& e) {
    e.CreateObject("GameAnalytics")->AddComponent<analytics::GameAnalyticsManager>();
}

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
                o->AddComponent<engine::MeshRenderer>(PieceMesh(kind), PieceMaterial(white));
            }
        }
    }
}

} // namespace scenes
