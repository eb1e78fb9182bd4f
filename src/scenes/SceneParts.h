#pragma once
// The parts that the scenes with a board share: the sun, the table, the frame with its letters
// and numbers, the squares, the pieces as plain models, and the buttons of their cards. The board
// scene adds the game; the menus show the board turning behind their buttons.
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/UI.h"
#include "rules/Chessman.h"

#include <glm/gtc/quaternion.hpp>

namespace ui {
class Question;
}

namespace scenes {

// A lit surface of one colour.
engine::Material Surface(glm::vec4 color, float specular, float shininess);

// The colour of the backdrop, of the cameras' fog and of their clear: a warm dark room.
constexpr glm::vec4 BACKDROP_COLOR { 0.1f, 0.085f, 0.075f, 1.0f };

// A camera's backdrop: its clear colour, fog over the far table, and a gentle vignette.
void SetBackdrop(engine::Camera& camera);

// The scene's directional light and ambient.
void AddSun(engine::Engine& e);

// Table, frame, labels and the 64 squares, square (x, y) centred on world (x, 0, y).
void AddBoardModels(engine::Engine& e);

// How a piece of each kind and side stands on the board: black turned to face white, and the
// knights turned a little so their profile shows from the player's seat.
glm::quat PieceFacing(rules::PieceKind kind, bool white);

// The 32 pieces of the starting position as plain models, without rules: a backdrop.
void AddStartingPieceModels(engine::Engine& e);

// The colours of the cards' buttons: going on, and leaving.
struct ButtonColors {
    glm::vec4 color;
    glm::vec4 hover;
};
constexpr ButtonColors GO_BUTTON { { 0.2f, 0.45f, 0.82f, 1.0f }, { 0.28f, 0.55f, 0.94f, 1.0f } };
constexpr ButtonColors LEAVE_BUTTON { { 0.42f, 0.2f, 0.2f, 1.0f }, { 0.56f, 0.26f, 0.26f, 1.0f } };

// A button of a centred card, `offsetY` reference units below the card's centre. Its clicks
// are reported to analytics under the object's name.
engine::UIButton* AddCardButton(engine::Engine& e, engine::GameObject* card, const char* name,
    const char* label, float offsetY, ButtonColors colors);

// A hidden panel that dims the whole screen (and takes every press) under a centred card with a
// title; the caller adds the card's lines and buttons as children of the returned panel.
engine::GameObject* AddOverlayCard(engine::Engine& e, const std::string& name,
    const char* titleText, glm::vec2 cardSize, float titleOffsetY);

// A question before something is lost, over the whole screen: an opaque card with the question
// in one or two lines (`line` may be empty) and its two answers, named NAME + "ConfirmButton" and
// NAME + "CancelButton" ("Cancel"). Hidden; its panel (NAME + "QuestionPanel") carries the
// ui::Question that shows it. Built after what it covers, so it is drawn over it.
struct QuestionParts {
    ui::Question* question;
    engine::UIButton* confirm;
    engine::UIButton* cancel;
};
QuestionParts AddQuestion(engine::Engine& e, const std::string& name, const char* title,
    const char* line, const char* confirmLabel, ButtonColors confirmColors);

// The analytics manager. The first scene has one so that it is there before the first click;
// the board scene carries one too, which removes itself when the first is alive.
void AddAnalyticsManager(engine::Engine& e);

} // namespace scenes
