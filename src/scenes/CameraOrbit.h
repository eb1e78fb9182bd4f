#pragma once
// The player's own view of the board: turned around the board's middle (drag with the right
// mouse button or two fingers), raised or lowered, and zoomed (wheel or pinch), as an offset on
// top of the view the board camera's fit chooses for the screen. Reset() (the reset button, or
// a double tap on the table beside the board) goes back to the fitted view.
//
// Whatever the offset, all 64 squares stay inside the screen's board area, and every square lies
// within the pointer ray's reach, so picking stays exact from every pose. It sits on the camera
// object after BoardCameraFit and runs right after it, before the board manager reads the pointer
// ray of the frame.
#include "platform/engine/Component.h"
#include "platform/engine/UI.h"
#include "platform/engine/Weak.h"
#include "scenes/BoardCameraFit.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>

namespace scenes {

class CameraOrbit : public engine::Component {
public:
    ENGINE_COMPONENT(CameraOrbit, engine::Component)
    static constexpr float DEGREES_PER_PIXEL = 0.25f; // of drag, per density-independent pixel
    static constexpr float MIN_ELEVATION = 22.0f;
    static constexpr float MAX_ELEVATION = 88.0f;
    static constexpr float MAX_ZOOM_OUT = 0.6f; // the fitted lens widened at most by 1 / this
    static constexpr double DOUBLE_TAP_SECONDS = 0.4;
    static constexpr float DOUBLE_TAP_PIXELS = 40.0f;

    // The reset button, kept right of the status line (landscape) or under the board (portrait).
    engine::Weak<engine::UIButton> resetButton;

    void Update() override;

    // Turns by `yaw` degrees about the vertical axis and raises by `pitch` degrees, then zooms by
    // `zoom` (above 1 closer); each within its limits.
    void Turn(float yaw, float pitch, float zoom = 1.0f);
    void Reset();

    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }
    float zoom() const { return zoom_; }
    // The camera's elevation above the board's middle, in degrees.
    float Elevation() const;

private:
    void Apply();
    void PlaceResetButton();
    void WatchDoubleTap();

    float yaw_ = 0.0f;
    float pitch_ = 0.0f;
    float zoom_ = 1.0f;
    std::optional<double> lastTableTap_; // unscaled seconds
    glm::vec2 lastTablePoint_ { 0.0f };
    double unscaledTime_ = 0.0;
};

} // namespace scenes
