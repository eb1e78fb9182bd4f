/*
 * Derives view and projection matrices from the pose of the camera's object and its lens fields,
 * and maps between pixels and the world both ways. WorldToScreenPoint uses the matrices, while
 * ScreenPointToRay undoes field of view and lens shift by hand, so a change to the projection must
 * be made in both.
 */
#include "platform/engine/Camera.h"

#include "platform/engine/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

glm::mat4 Camera::ViewMatrix() const {
    const GameObject* o = gameObject();
    glm::mat4 world
        = glm::translate(glm::mat4(1.0f), o->position()) * glm::mat4_cast(o->rotation());
    return glm::inverse(world); // view space: x right, y up, z forward (left-handed)
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    // Applied after the projection, the shift is scaled by w and so becomes a constant offset once
    // divided.
    const glm::mat4 shift = glm::translate(glm::mat4(1.0f), glm::vec3(lensShift, 0.0f));
    return shift * glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearPlane, farPlane);
}

Ray Camera::ScreenPointToRay(glm::vec2 pixel, glm::vec2 size) const {
    float ndcX = 2.0f * pixel.x / size.x - 1.0f - lensShift.x;
    float ndcY = 1.0f - 2.0f * pixel.y / size.y - lensShift.y;
    float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    float aspect = size.x / size.y;
    glm::vec3 dirView(ndcX * tanHalf * aspect, ndcY * tanHalf, 1.0f);
    const GameObject* o = gameObject();
    return Ray { o->position(), glm::normalize(o->rotation() * dirView) };
}

std::optional<glm::vec2> Camera::WorldToScreenPoint(const glm::vec3& world, glm::vec2 size) const {
    glm::vec4 clip = ProjectionMatrix(size.x / size.y) * ViewMatrix() * glm::vec4(world, 1.0f);
    // w is the depth along the camera's forward axis.
    if (clip.w <= 0.0f) return std::nullopt;
    glm::vec3 ndc = glm::vec3(clip) / clip.w;
    return glm::vec2((ndc.x + 1.0f) * 0.5f * size.x, (1.0f - ndc.y) * 0.5f * size.y);
}

} // namespace engine
