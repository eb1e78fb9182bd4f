#include "scenes/BoardCameraFit.h"

#include "board/BoardManager.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "scenes/BoardModels.h"
#include "ui/BoardLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtx/quaternion.hpp>
#include <vector>

namespace scenes {

namespace {

constexpr glm::vec3 LOOK_AT { 3.5f, 0.0f, 3.3f };
constexpr float PREFERRED_FOV = 40.0f;
constexpr float SCREEN_MARGIN = 0.04f;
// Pointer rays must reach every square from the camera, with room to spare.
constexpr float MAX_SQUARE_DISTANCE = board::BoardManager::PICK_DISTANCE - 1.0f;

// What must stay on screen: the frame's outer corners down to the table and the tops of the
// tallest pieces on the two back ranks.
std::array<glm::vec3, 8> KeepInView() {
    const float lo = -0.6f - FRAME_WIDTH, hi = 7.6f + FRAME_WIDTH, low = -0.16f;
    return { { { lo, low, lo }, { hi, low, lo }, { lo, low, hi }, { hi, low, hi },
        { -0.2f, 1.2f, -0.2f }, { 7.2f, 1.2f, -0.2f }, { -0.2f, 1.2f, 7.2f },
        { 7.2f, 1.2f, 7.2f } } };
}

// Across an upright screen only the squares (with a sliver of the frame) and the rank numbers
// beside them must show, so that the squares are wide enough for a thumb; the rest of the frame
// may run off the sides.
constexpr float UPRIGHT_SIDE = 0.12f;
constexpr float UPRIGHT_SCREEN_MARGIN = 0.015f;
const std::vector<glm::vec3>& KeepAcrossUpright() {
    static const std::vector<glm::vec3> points = [] {
        const float lo = -0.5f - UPRIGHT_SIDE, hi = 7.5f + UPRIGHT_SIDE;
        std::vector<glm::vec3> keep { { lo, 0.0f, lo }, { hi, 0.0f, lo }, { lo, 0.0f, hi },
            { hi, 0.0f, hi } };
        // The numbers' glyphs beside the squares, as drawn.
        for (const engine::Vertex& v : SharedBoardModels().labels->vertices)
            if (v.position.x < lo || v.position.x > hi) keep.push_back(v.position);
        return keep;
    }();
    return points;
}

struct Placement {
    glm::vec3 position;
    glm::quat rotation;
};

// Behind row 7 at `distance` from LOOK_AT, raised by `elevation` degrees, looking toward it
// and tilted so that the KeepInView points sit as far above the screen's middle as below it.
Placement Place(float elevation, float distance) {
    const float e = glm::radians(elevation);
    const glm::vec3 position = LOOK_AT + distance * glm::vec3(0.0f, std::sin(e), std::cos(e));
    glm::quat rotation = glm::quatLookAtLH(glm::normalize(LOOK_AT - position), glm::vec3(0, 1, 0));
    for (int i = 0; i < 3; ++i) {
        float lowest = 1e9f, highest = -1e9f;
        for (const glm::vec3& point : KeepInView()) {
            const glm::vec3 v = glm::inverse(rotation) * (point - position);
            const float angle = std::atan2(v.y, v.z);
            lowest = std::min(lowest, angle);
            highest = std::max(highest, angle);
        }
        rotation = rotation * glm::angleAxis(-(lowest + highest) * 0.5f, glm::vec3(1, 0, 0));
    }
    return { position, rotation };
}

// The tangent of the smallest half vertical field of view that shows every KeepInView point
// (upright: across, only the KeepAcrossUpright points).
float NeededTan(const Placement& p, float aspect, bool upright) {
    const glm::quat toView = glm::inverse(p.rotation);
    float needed = 0.0f;
    for (const glm::vec3& point : KeepInView()) {
        const glm::vec3 v = toView * (point - p.position);
        needed = std::max(needed, std::abs(v.y) / v.z);
        if (!upright) needed = std::max(needed, std::abs(v.x) / (v.z * aspect));
    }
    if (upright) {
        for (const glm::vec3& point : KeepAcrossUpright()) {
            const glm::vec3 v = toView * (point - p.position);
            needed = std::max(needed, std::abs(v.x) / (v.z * aspect));
        }
    }
    return needed / (1.0f - (upright ? UPRIGHT_SCREEN_MARGIN : SCREEN_MARGIN));
}

float FarthestSquare(const Placement& p) {
    float farthest = 0.0f;
    for (glm::vec3 corner : { glm::vec3(-0.5f, 0, -0.5f), glm::vec3(7.5f, 0, -0.5f) })
        farthest = std::max(farthest, glm::distance(corner, p.position));
    return farthest;
}

} // namespace

BoardView FitBoardView(float aspect, bool wholeFrame) {
    // Upright, the board spans the width and is seen from as far back as picking allows, so the
    // far squares are nearly as wide as the near ones; at 50 degrees every piece shows its
    // profile. Wider screens keep the whole frame in view through the preferred lens.
    const bool upright = aspect < 1.0f && !wholeFrame;
    const float elevation = 50.0f - 2.0f * std::clamp((aspect - 1.0f) / 0.6f, 0.0f, 1.0f);
    const float preferredTan = std::tan(glm::radians(PREFERRED_FOV * 0.5f));

    // The farthest the camera may stand, then (not upright) the nearest at which the preferred
    // lens shows all.
    float near = 4.0f, far = 40.0f;
    for (int i = 0; i < 30; ++i) {
        const float middle = (near + far) * 0.5f;
        (FarthestSquare(Place(elevation, middle)) > MAX_SQUARE_DISTANCE ? far : near) = middle;
    }
    far = near;
    near = 4.0f;
    float distance = far;
    if (!upright && NeededTan(Place(elevation, far), aspect, false) <= preferredTan) {
        for (int i = 0; i < 40; ++i) {
            const float middle = (near + far) * 0.5f;
            (NeededTan(Place(elevation, middle), aspect, false) <= preferredTan ? far : near)
                = middle;
        }
        distance = far;
    }
    const Placement p = Place(elevation, distance);
    const float needed = NeededTan(p, aspect, upright);
    const float tan = upright ? needed : std::max(preferredTan, needed);
    return { p.position, p.rotation, glm::degrees(2.0f * std::atan(tan)) };
}

void BoardCameraFit::Fit() {
    auto* camera = gameObject()->GetComponent<engine::Camera>();
    if (!camera) return;
    const glm::vec2 screen = gameObject()->engine().screenSize();
    const float density = gameObject()->engine().screenDensity();
    const engine::Insets& safe = gameObject()->engine().safeInsets();
    if (screen == fittedFor_ && density == fittedDensity_ && safe == fittedInsets_) return;
    fittedFor_ = screen;
    fittedInsets_ = safe;
    fittedDensity_ = density;
    // The board gets the part of the screen the status line and the move list leave free: the
    // view is fitted to that part's shape, widened to the whole screen and shifted onto it.
    // Beside the move list (a landscape screen) the frame's letters show whole, whatever the
    // board's part of the screen is shaped like.
    const ui::BoardLayout layout = ui::LayoutBoardScreen(screen, safe);
    const engine::Rect area = layout.board;
    const glm::vec2 size = glm::max(area.size(), glm::vec2(1.0f));
    const BoardView view = FitBoardView(size.x / size.y, !layout.portrait);
    gameObject()->SetPosition(view.position);
    gameObject()->SetRotation(view.rotation);
    const float tan = std::tan(glm::radians(view.fieldOfView) * 0.5f) * screen.y / size.y;
    camera->fieldOfView = glm::degrees(2.0f * std::atan(tan));
    const glm::vec2 centre = area.center();
    camera->lensShift = { 2.0f * centre.x / screen.x - 1.0f, 1.0f - 2.0f * centre.y / screen.y };
    fitted_ = { view.position, view.rotation, camera->fieldOfView };
}

} // namespace scenes
