#pragma once
// The board scene (build index 2, "Board"): the board manager with its twelve piece templates,
// the highlights with their five tile templates, the computer opponent, the picking plane on
// the layer "ChessPlane", the board camera and its light, the board with its frame, the
// game-over panel, and the banner and interstitial wrappers.
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace scenes {

struct BoardSceneOptions {
    // Off in tests of white's half of the game: black's turn then waits for the test.
    bool opponent = true;
    // The banner and interstitial wrappers (object "Ads").
    bool ads = true;
};

engine::SceneDef BoardScene(BoardSceneOptions options = {});

// Where the board camera stands for a screen of the given aspect (width / height).
struct BoardView {
    glm::vec3 position;
    glm::quat rotation;
    float fieldOfView; // vertical, degrees
};
BoardView FitBoardView(float aspect);

// Keeps the board camera on the view FitBoardView gives for the current screen, so the whole
// board shows on a wide monitor and on a phone held upright. It runs before the board manager
// in every frame, so the pointer ray of a frame always uses that frame's view.
class BoardCameraFit : public engine::Component {
public:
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
    BoardView fitted_ { glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), 50.0f };
};

} // namespace scenes
