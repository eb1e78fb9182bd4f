#pragma once
// Colliders on named layers and ray casts against one layer.
#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Engine;
struct Mesh;

// A plane collider is a rectangle of `size` (local x by local z) in the object's local y = 0
// plane, centred on `center`; a box collider is an oriented box of `size` around `center`.
// Both follow the object's world pose and scale.
class Collider : public Component {
public:
    ENGINE_COMPONENT(Collider, Component)
    enum class Shape { Plane, Box };
    Shape shape = Shape::Box;
    std::string layer = "Default";
    glm::vec3 center { 0.0f };
    glm::vec3 size { 1.0f };

    static Collider* MakePlane(Collider* c, std::string layerName, glm::vec2 extent);
    // Distance along the ray to the hit, or nothing.
    std::optional<float> Intersect(const Ray& ray) const;
};

struct RaycastHit {
    glm::vec3 point;
    float distance;
    Collider* collider;
};

// Distance along the ray to the nearest triangle of `mesh` placed in the world by `model`, from
// either side, or nothing. Used to tell which drawn model a pointer ray meets first.
std::optional<float> IntersectMesh(const Ray& ray, const Mesh& mesh, const glm::mat4& model);

// The nearest hit within `maxDistance` among active colliders of `layer`.
std::optional<RaycastHit> Raycast(
    Engine& engine, const Ray& ray, float maxDistance, std::string_view layer);

} // namespace engine
