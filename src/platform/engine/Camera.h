#pragma once
// A perspective camera in the left-handed world; looks along its object's forward (+z) axis.
#include "platform/engine/Component.h"

#include <glm/glm.hpp>
#include <optional>

namespace engine {

struct Ray {
    glm::vec3 origin;
    glm::vec3 direction; // unit length
};

class Camera : public Component {
public:
    ENGINE_COMPONENT(Camera, Component)
    float fieldOfView = 50.0f; // vertical, degrees
    float nearPlane = 0.1f;
    float farPlane = 200.0f;
    glm::vec4 clearColor { 0.10f, 0.11f, 0.13f, 1.0f };
    // Lit surfaces fade into the clear colour from fogStart to fogEnd world units away (no fog
    // while fogEnd is not beyond fogStart), so a table's far edge meets the backdrop unseen.
    float fogStart = 0.0f;
    float fogEnd = 0.0f;
    // How much the picture darkens toward its corners (0 none, 1 to black at the corners).
    float vignette = 0.0f;
    // Moves the picture's centre off the screen's centre, in normalised device units (x right,
    // y up; 1 is half the screen): a view fitted to one part of the screen is drawn there.
    glm::vec2 lensShift { 0.0f };

    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix(float aspect) const;
    // A ray from the camera through a screen pixel (origin top-left) of a screen of `size` pixels.
    Ray ScreenPointToRay(glm::vec2 pixel, glm::vec2 size) const;
    // The pixel where a world point appears, or nothing when it lies behind the camera.
    std::optional<glm::vec2> WorldToScreenPoint(const glm::vec3& world, glm::vec2 size) const;
};

} // namespace engine
