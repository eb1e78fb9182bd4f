/*
 * Builds the matrix a mesh is drawn with: scale first, then the pose, then an offset along world
 * axes.
 */
#include "platform/engine/Mesh.h"

#include "platform/engine/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

glm::mat4 MeshRenderer::DrawnModel() const {
    const glm::mat4 pose = gameObject() ? gameObject()->LocalToWorld() : glm::mat4(1.0f);
    return glm::translate(glm::mat4(1.0f), displayOffset) * pose
        * glm::scale(glm::mat4(1.0f), glm::vec3(displayScale));
}

} // namespace engine
