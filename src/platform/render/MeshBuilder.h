#pragma once
// Procedural meshes of our own: surfaces of revolution, boxes, planes and discs, and a builder
// that combines transformed parts into one mesh. The pieces of the board scene are lathes with a
// few boxes added (battlements, a cross), so every shape here is one call and a transform.
//
// All meshes follow engine::Mesh's conventions: triangles counter-clockwise seen from outside in
// the left-handed world, unit normals pointing outward, shapes standing on or centred at the
// origin as documented per function.
#include "platform/engine/Mesh.h"

#include <glm/glm.hpp>
#include <memory>
#include <span>

namespace render {

// A point of a lathe profile: distance from the axis and height above the origin.
struct ProfilePoint {
    float radius;
    float height;
};

struct LatheOptions {
    int segments = 32;
    // Where the profile turns by more than this angle (degrees) the edge stays sharp (separate
    // normals for each side); gentler turns are smoothed.
    float creaseAngle = 40.0f;
    // Closes an open end (first or last point off the axis) with a flat disc.
    bool capBottom = true;
    bool capTop = true;
};

// A surface of revolution about the y axis. The profile runs from the bottom to the top with the
// outside of the shape on its right-hand side when radius is drawn to the right and height up
// (as when a pawn's outline is traced upwards). Points on the axis (radius 0) close the surface.
// Fewer than two points, or fewer than 3 segments, give an empty mesh.
engine::Mesh Lathe(std::span<const ProfilePoint> profile, const LatheOptions& options = {});

// An axis-aligned box centred at the origin with hard edges (4 vertices per face).
engine::Mesh Box(glm::vec3 size);

// A rectangle in the xz plane at height 0, centred at the origin, facing up (+y).
engine::Mesh Plane(glm::vec2 size);

// A flat disc in the xz plane at height 0, centred at the origin, facing up (+y).
engine::Mesh Disc(float radius, int segments = 32);

// The mesh with `transform` applied to positions and its inverse transpose to normals. A
// mirroring transform (negative determinant) also reverses the triangles so they stay
// counter-clockwise from outside.
engine::Mesh Transformed(const engine::Mesh& mesh, const glm::mat4& transform);

// The triangles of the mesh that reach below `height` (a vertex lower than it), with only the
// vertices they use, in their order: the part of a piece that can show in a picture which fades
// out at that height.
engine::Mesh Below(const engine::Mesh& mesh, float height);

// Gathers parts into one mesh so a piece made of several shapes is one draw.
class MeshBuilder {
public:
    MeshBuilder& Add(const engine::Mesh& part);
    MeshBuilder& Add(const engine::Mesh& part, const glm::mat4& transform);

    const engine::Mesh& mesh() const { return mesh_; }
    engine::Mesh Build() && { return std::move(mesh_); }
    std::shared_ptr<const engine::Mesh> Share() && {
        return std::make_shared<const engine::Mesh>(std::move(mesh_));
    }

private:
    engine::Mesh mesh_;
};

// The smallest axis-aligned box holding every vertex; min > max when the mesh is empty.
struct Bounds {
    glm::vec3 min { 1e30f };
    glm::vec3 max { -1e30f };
    bool empty() const { return min.x > max.x; }
};
Bounds MeshBounds(const engine::Mesh& mesh);

} // namespace render
