#pragma once
// Where a ray meets a mesh, for tests that ask what a point of view or a tap would reach.
#include "platform/engine/Mesh.h"

#include <cmath>
#include <glm/glm.hpp>
#include <optional>

namespace tests {

// The distance along the ray (a unit direction) to the nearest triangle it meets, from either
// side, with the mesh placed by `model`.
inline std::optional<float> Hit(const engine::Mesh& mesh, glm::vec3 from, glm::vec3 direction,
    const glm::mat4& model = glm::mat4(1.0f)) {
    std::optional<float> nearest;
    auto at
        = [&](uint32_t i) { return glm::vec3(model * glm::vec4(mesh.vertices[i].position, 1.0f)); };
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const glm::vec3 a = at(mesh.indices[i]), b = at(mesh.indices[i + 1]),
                        c = at(mesh.indices[i + 2]);
        const glm::vec3 e1 = b - a, e2 = c - a;
        const glm::vec3 p = glm::cross(direction, e2);
        const float det = glm::dot(e1, p);
        if (std::abs(det) < 1e-12f) continue;
        const glm::vec3 t = from - a;
        const float u = glm::dot(t, p) / det;
        if (u < 0.0f || u > 1.0f) continue;
        const glm::vec3 q = glm::cross(t, e1);
        const float v = glm::dot(direction, q) / det;
        if (v < 0.0f || u + v > 1.0f) continue;
        const float d = glm::dot(e2, q) / det;
        if (d > 0.0f && (!nearest || d < *nearest)) nearest = d;
    }
    return nearest;
}

} // namespace tests
