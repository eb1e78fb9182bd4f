#pragma once
// Shapes the procedural piece models are made of, beyond the renderer's lathe and box: profile
// pieces (arcs, curves, the turned foot), ellipsoids, cuts of convex solids by planes, and tubes
// swept along a spine with elliptical sections (the knight's neck, head and mane). All follow
// engine::Mesh's conventions (counter-clockwise from outside, unit outward normals).
#include "platform/engine/Mesh.h"
#include "platform/render/MeshBuilder.h"

#include <glm/glm.hpp>
#include <vector>

namespace scenes::shapes {

using Profile = std::vector<render::ProfilePoint>;

// Appends an arc of the profile around (centerRadius, centerHeight), from angle `from` to `to`
// in degrees (0 points away from the axis, 90 up).
void Arc(Profile& p, float centerRadius, float centerHeight, float radius, float from, float to,
    int steps);

// Appends a smooth curve from the profile's last point through `control` to `end`.
void Curve(Profile& p, render::ProfilePoint control, render::ProfilePoint end, int steps);

// The turned foot every piece stands on: a flat sole, a rounded bead and a step in, ending at
// `top` above the ground with radius `inner`.
Profile Foot(float radius, float inner, float top);

// A lathe of `segments` slices with the pieces' crease angle.
engine::Mesh Lathe(const Profile& p, int segments);

// A unit sphere of about `segments` slices around, to be shaped by a transform.
engine::Mesh Sphere(int segments);

// The transform that turns the unit sphere into an ellipsoid at `center`, tilted about z.
glm::mat4 Ellipsoid(glm::vec3 center, glm::vec3 radii, float tiltDegrees = 0.0f);

// Keeps the part of a closed convex mesh on the side of a plane that `normal` points to, and
// closes the cut with a flat face.
engine::Mesh KeepSide(const engine::Mesh& mesh, glm::vec3 point, glm::vec3 normal);

// A cross-section of a tube: its centre, its half width along world z (side to side of a piece
// that looks toward +x) and its half depth across the spine in the spine's plane.
struct Section {
    glm::vec3 centre;
    float halfWidth;
    float halfDepth;
};

// A closed tube through the sections, smoothed between them (`steps` rings per span), with
// `around` vertices per ring and rounded ends. The spine runs in the xy plane.
engine::Mesh Tube(const std::vector<Section>& sections, int steps, int around);

} // namespace scenes::shapes
