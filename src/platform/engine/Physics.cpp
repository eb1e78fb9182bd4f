/*
 * Finds where a ray meets a plane or box collider or a triangle mesh, as a distance in world units
 * from the ray's origin. Both tests move the ray into the shape's own space by the inverse of its
 * matrix, solve there for the ray parameter t, and carry the hit point back to measure it. Raycast
 * tries the colliders of one layer on the engine's active objects and keeps the nearest; it does
 * not use IntersectMesh.
 */
#include "platform/engine/Physics.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Mesh.h"

#include <cmath>
#include <limits>

namespace engine {

// The extent holds full side lengths along x and z, which Intersect halves: 8 by 8 accepts local
// hits from -4 to 4.
Collider* Collider::MakePlane(Collider* c, std::string layerName, glm::vec2 extent) {
    c->shape = Shape::Plane;
    c->layer = std::move(layerName);
    c->size = glm::vec3(extent.x, 0.0f, extent.y);
    return c;
}

std::optional<float> Collider::Intersect(const Ray& ray) const {
    // Work in the collider's local space, where the shape is axis-aligned around `center`.
    glm::mat4 toLocal = glm::inverse(gameObject()->LocalToWorld());
    // w is 1 for the point and 0 for the direction, so only the point is translated.
    glm::vec3 o = glm::vec3(toLocal * glm::vec4(ray.origin, 1.0f)) - center;
    glm::vec3 d = glm::vec3(toLocal * glm::vec4(ray.direction, 0.0f));
    glm::vec3 half = size * 0.5f;
    float t;
    if (shape == Shape::Plane) {
        if (std::abs(d.y) < 1e-9f) return std::nullopt;
        t = -o.y / d.y;
        if (t < 0.0f) return std::nullopt;
        glm::vec3 p = o + d * t;
        if (std::abs(p.x) > half.x || std::abs(p.z) > half.z) return std::nullopt;
    } else {
        // The box is the overlap of three slabs, and the hit is where the last one is entered.
        // With half 1, o.z = -5 and d.z = 1 the z slab spans t from 4 to 6. Starting tMin at 0
        // makes an origin inside the box hit at distance 0 and a box behind it miss.
        float tMin = 0.0f, tMax = std::numeric_limits<float>::max();
        for (int i = 0; i < 3; ++i) {
            // Parallel to this slab, the ray never crosses its sides, so the origin alone decides.
            if (std::abs(d[i]) < 1e-9f) {
                if (o[i] < -half[i] || o[i] > half[i]) return std::nullopt;
                continue;
            }
            float t1 = (-half[i] - o[i]) / d[i], t2 = (half[i] - o[i]) / d[i];
            if (t1 > t2) std::swap(t1, t2);
            tMin = std::max(tMin, t1);
            tMax = std::min(tMax, t2);
            if (tMin > tMax) return std::nullopt;
        }
        t = tMin;
    }
    // t is in local units; convert to world distance.
    glm::vec3 localHit = o + d * t + center;
    glm::vec3 worldHit = glm::vec3(gameObject()->LocalToWorld() * glm::vec4(localHit, 1.0f));
    return glm::length(worldHit - ray.origin);
}

std::optional<float> IntersectMesh(const Ray& ray, const Mesh& mesh, const glm::mat4& model) {
    if (mesh.vertices.empty()) return std::nullopt;
    // In the mesh's own space; a ray that misses its bounds meets no triangle.
    const glm::mat4 toLocal = glm::inverse(model);
    const glm::vec3 o = glm::vec3(toLocal * glm::vec4(ray.origin, 1.0f));
    const glm::vec3 d = glm::vec3(toLocal * glm::vec4(ray.direction, 0.0f));
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const Vertex& v : mesh.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    float tMin = 0.0f, tMax = std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return std::nullopt;
            continue;
        }
        float t1 = (lo[i] - o[i]) / d[i], t2 = (hi[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        tMin = std::max(tMin, t1);
        tMax = std::min(tMax, t2);
        if (tMin > tMax) return std::nullopt;
    }
    // Moeller-Trumbore against every triangle; the nearest in front of the origin wins.
    std::optional<float> nearest;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const glm::vec3 a = mesh.vertices[mesh.indices[i]].position;
        const glm::vec3 e1 = mesh.vertices[mesh.indices[i + 1]].position - a;
        const glm::vec3 e2 = mesh.vertices[mesh.indices[i + 2]].position - a;
        const glm::vec3 p = glm::cross(d, e2);
        const float det = glm::dot(e1, p);
        // Near zero the ray is parallel to the triangle or the triangle has no area. The sign is
        // ignored, so back faces count as hits too.
        if (std::abs(det) < 1e-12f) continue;
        const float inv = 1.0f / det;
        const glm::vec3 s = o - a;
        const float u = glm::dot(s, p) * inv;
        if (u < 0.0f || u > 1.0f) continue;
        const glm::vec3 q = glm::cross(s, e1);
        const float v = glm::dot(d, q) * inv;
        if (v < 0.0f || u + v > 1.0f) continue;
        const float t = glm::dot(e2, q) * inv;
        if (t < 0.0f || (nearest && t >= *nearest)) continue;
        nearest = t;
    }
    if (!nearest) return std::nullopt;
    const glm::vec3 worldHit = glm::vec3(model * glm::vec4(o + d * *nearest, 1.0f));
    return glm::length(worldHit - ray.origin);
}

std::optional<RaycastHit> Raycast(
    Engine& engine, const Ray& ray, float maxDistance, std::string_view layer) {
    // The hit point is origin + direction * distance, so the ray's direction must have length 1. A
    // hit at exactly maxDistance counts, and of equal distances the first found stays.
    std::optional<RaycastHit> best;
    for (auto& o : engine.objects()) {
        if (!o->activeInHierarchy()) continue;
        for (auto& c : o->components()) {
            auto* col = ComponentCast<Collider>(c.get());
            if (!col || col->layer != layer) continue;
            auto dist = col->Intersect(ray);
            if (!dist || *dist > maxDistance) continue;
            if (!best || *dist < best->distance)
                best = RaycastHit { ray.origin + ray.direction * *dist, *dist, col };
        }
    }
    return best;
}

} // namespace engine
