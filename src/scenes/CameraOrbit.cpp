#include "scenes/CameraOrbit.h"

#include "board/BoardManager.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Physics.h"
#include "ui/BoardLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtx/quaternion.hpp>

namespace scenes {

namespace {

constexpr glm::vec3 PIVOT { 3.5f, 0.0f, 3.5f };
constexpr glm::vec3 UP { 0.0f, 1.0f, 0.0f };
constexpr float SCREEN_MARGIN = 0.02f;
// The farthest a square's corner may lie from the camera, within the pointer ray's reach.
constexpr float MAX_REACH = board::BoardManager::PICK_DISTANCE - 1.0f;
constexpr float MAX_FIELD_OF_VIEW = 110.0f;

// The outer corners of the 64 squares: what must stay on screen from every side and at every
// zoom. (The fitted view also shows the frame and the tops of the pieces on the far rank.)
std::array<glm::vec3, 4> MustShow() {
    return { { { -0.5f, 0.0f, -0.5f }, { 7.5f, 0.0f, -0.5f }, { -0.5f, 0.0f, 7.5f },
        { 7.5f, 0.0f, 7.5f } } };
}

float FarthestCorner(glm::vec3 position) {
    float farthest = 0.0f;
    for (float x : { -0.5f, 7.5f })
        for (float z : { -0.5f, 7.5f })
            farthest = std::max(farthest, glm::distance(position, glm::vec3(x, 0.0f, z)));
    return farthest;
}

struct Pose {
    glm::vec3 position;
    glm::quat rotation;
};

// The fitted pose turned about the board's middle, pulled in if a corner would lie out of reach.
Pose Turned(const BoardView& base, float yaw, float pitch) {
    if (yaw == 0.0f && pitch == 0.0f) return { base.position, base.rotation };
    const glm::vec3 arm = base.position - PIVOT;
    const float distance = glm::length(arm);
    const float elevation = std::asin(arm.y / distance) + glm::radians(pitch);
    const float azimuth = std::atan2(arm.x, arm.z);
    const glm::vec3 raised = distance
        * glm::vec3(std::cos(elevation) * std::sin(azimuth), std::sin(elevation),
            std::cos(elevation) * std::cos(azimuth));
    const glm::quat turn
        = glm::angleAxis(glm::radians(yaw), UP) * glm::rotation(arm / distance, raised / distance);
    Pose pose { PIVOT + turn * arm, glm::normalize(turn * base.rotation) };
    if (FarthestCorner(pose.position) > MAX_REACH) {
        const float halfDiagonal = 4.0f * std::sqrt(2.0f) + 0.1f;
        pose.position = PIVOT + (turn * arm) * ((MAX_REACH - halfDiagonal) / distance);
    }
    return pose;
}

// The tangent of the smallest half vertical field of view, over the whole screen, that keeps
// every MustShow point inside the board's part of the screen.
float NeededTan(const Pose& pose, glm::vec2 screen, const engine::Rect& area) {
    const glm::quat toView = glm::inverse(pose.rotation);
    const float aspect = screen.x / screen.y;
    const float ax = area.size().x / screen.x * (1.0f - SCREEN_MARGIN);
    const float ay = area.size().y / screen.y * (1.0f - SCREEN_MARGIN);
    float needed = 0.0f;
    for (const glm::vec3& point : MustShow()) {
        const glm::vec3 v = toView * (point - pose.position);
        const float depth = std::max(v.z, 0.01f);
        needed = std::max(
            { needed, std::abs(v.x) / (depth * aspect * ax), std::abs(v.y) / (depth * ay) });
    }
    return needed;
}

} // namespace

float CameraOrbit::Elevation() const {
    const glm::vec3 arm = gameObject()->position() - PIVOT;
    return glm::degrees(std::asin(arm.y / glm::length(arm)));
}

void CameraOrbit::Update() {
    engine::Engine& engine = gameObject()->engine();
    unscaledTime_ += engine.unscaledDeltaTime();
    const engine::Input& input = engine.input();
    const glm::vec2 drag = input.viewDrag() / engine.screenDensity();
    if (drag != glm::vec2(0.0f) || input.viewZoom() != 1.0f)
        Turn(-drag.x * DEGREES_PER_PIXEL, drag.y * DEGREES_PER_PIXEL, input.viewZoom());
    else
        Apply();
    WatchDoubleTap();
    PlaceResetButton();
}

void CameraOrbit::PlaceResetButton() {
    engine::UIButton* button = resetButton.get();
    if (!button) return;
    const glm::vec2 screen = gameObject()->engine().screenSize();
    const ui::BoardLayout layout
        = ui::LayoutBoardScreen(screen, gameObject()->engine().safeInsets());
    const float s = engine::UiScale(screen);
    const float margin = ui::PANEL_MARGIN * s;
    // As tall as the pause button: a thumb's size on a phone.
    const glm::vec2 size = glm::vec2(ui::RESET_BUTTON_WIDTH, ui::PAUSE_BUTTON_SIZE) * s;
    const engine::Engine& e = gameObject()->engine();
    const engine::Rect safe = engine::SafeRect(screen, e.safeInsets());
    const float bannerLeft = safe.max.x - ui::BANNER_WIDTH_DP * e.screenDensity();
    glm::vec2 min;
    if (layout.portrait) {
        // At the left end of the button row under the board.
        min = layout.buttonRow.min;
    } else if (layout.statusBar.max.x + 2.0f * margin + size.x <= bannerLeft) {
        // In the top band like the pause button, right of the status line.
        min = { layout.statusBar.max.x + margin, safe.min.y + margin };
    } else {
        // No room before the banner: under the pause button, over the table beside the far
        // rank, which the view's perspective leaves narrower than the board's part of the screen.
        min = { layout.board.min.x + margin, layout.board.min.y + 2.0f * margin };
    }
    ui::PlaceAt(*button, { min, min + size }, screen);
}

void CameraOrbit::Turn(float yaw, float pitch, float zoom) {
    const auto* fit = gameObject()->GetComponent<BoardCameraFit>();
    if (!fit) return;
    const BoardView& base = fit->fitted();
    yaw_ = std::remainder(yaw_ + yaw, 360.0f);
    const glm::vec3 arm = base.position - PIVOT;
    const float baseElevation = glm::degrees(std::asin(arm.y / glm::length(arm)));
    pitch_
        = std::clamp(pitch_ + pitch, MIN_ELEVATION - baseElevation, MAX_ELEVATION - baseElevation);

    engine::Engine& engine = gameObject()->engine();
    const glm::vec2 screen = engine.screenSize();
    const float baseTan = std::tan(glm::radians(base.fieldOfView) * 0.5f);
    const float needed = NeededTan(Turned(base, yaw_, pitch_), screen,
        ui::LayoutBoardScreen(screen, engine.safeInsets()).board);
    if (zoom > 1.0f)
        zoom_ = std::max(zoom_, std::min(zoom_ * zoom, baseTan / needed));
    else
        zoom_ *= zoom;
    const float widest = std::tan(glm::radians(MAX_FIELD_OF_VIEW) * 0.5f);
    zoom_ = std::max({ zoom_, MAX_ZOOM_OUT, baseTan / widest });
    Apply();
}

void CameraOrbit::Reset() {
    yaw_ = 0.0f;
    pitch_ = 0.0f;
    zoom_ = 1.0f;
    Apply();
}

void CameraOrbit::Apply() {
    auto* camera = gameObject()->GetComponent<engine::Camera>();
    const auto* fit = gameObject()->GetComponent<BoardCameraFit>();
    if (!camera || !fit) return;
    const BoardView& base = fit->fitted();
    if (yaw_ == 0.0f && pitch_ == 0.0f && zoom_ == 1.0f) {
        // The fitted view itself, to the last bit.
        gameObject()->SetPosition(base.position);
        gameObject()->SetRotation(base.rotation);
        camera->fieldOfView = base.fieldOfView;
        return;
    }
    const Pose pose = Turned(base, yaw_, pitch_);
    const glm::vec2 screen = gameObject()->engine().screenSize();
    const float baseTan = std::tan(glm::radians(base.fieldOfView) * 0.5f);
    const float tan = std::max(baseTan / zoom_,
        NeededTan(pose, screen,
            ui::LayoutBoardScreen(screen, gameObject()->engine().safeInsets()).board));
    gameObject()->SetPosition(pose.position);
    gameObject()->SetRotation(pose.rotation);
    camera->fieldOfView = std::min(glm::degrees(2.0f * std::atan(tan)), MAX_FIELD_OF_VIEW);
}

// Two presses on the table beside the board, close in time and place, reset the view. The
// board manager ignores both: neither lies on a square.
void CameraOrbit::WatchDoubleTap() {
    engine::Engine& engine = gameObject()->engine();
    const engine::Input& input = engine.input();
    if (!input.PrimaryPressed()) return;
    const auto* camera = gameObject()->GetComponent<engine::Camera>();
    if (!camera) return;
    const glm::vec2 point = input.pointerPosition();
    const engine::Ray ray = camera->ScreenPointToRay(point, engine.screenSize());
    if (engine::Raycast(engine, ray, board::BoardManager::PICK_DISTANCE, "ChessPlane")) {
        lastTableTap_.reset();
        return;
    }
    const float near = DOUBLE_TAP_PIXELS * engine.screenDensity();
    if (lastTableTap_ && unscaledTime_ - *lastTableTap_ <= DOUBLE_TAP_SECONDS
        && glm::distance(point, lastTablePoint_) <= near) {
        lastTableTap_.reset();
        Reset();
        return;
    }
    lastTableTap_ = unscaledTime_;
    lastTablePoint_ = point;
}

} // namespace scenes
