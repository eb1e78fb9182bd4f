#pragma once
// The board camera's fitted view: where the camera stands and how wide its lens is for a screen
// of a given shape, so the whole board shows on a wide monitor and on a phone held upright, and
// the component that keeps the board camera on that view.
#include "platform/engine/Component.h"
#include "platform/engine/UI.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace scenes {

// Where the board camera stands for a screen of the given aspect (width / height). A screen
// taller than wide shows only the squares and the rank numbers beside them across (the rest of
// the frame may run off the sides) unless `wholeFrame` asks for the whole frame, as beside a
// panel.
struct BoardView {
    glm::vec3 position;
    glm::quat rotation;
    float fieldOfView; // vertical, degrees
};
BoardView FitBoardView(float aspect, bool wholeFrame = false);

// Keeps the board camera on the view FitBoardView gives for the current screen. It runs before
// the board manager in every frame, so the pointer ray of a frame always uses that frame's view.
class BoardCameraFit : public engine::Component {
public:
    ENGINE_COMPONENT(BoardCameraFit, engine::Component)
    void Start() override { Fit(); }
    void Update() override { Fit(); }
    // The view last fitted to the screen (its field of view over the whole screen), before any
    // turn or zoom of the player's (CameraOrbit).
    const BoardView& fitted() const { return fitted_; }

private:
    // Refits when the screen's size or density (which sizes the UI around the board) has
    // changed since the last fit.
    void Fit();
    glm::vec2 fittedFor_ { 0.0f };
    float fittedDensity_ = 0.0f;
    engine::Insets fittedInsets_;
    BoardView fitted_ { glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), 50.0f };
};

} // namespace scenes
