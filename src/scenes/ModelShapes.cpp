/*
 * Builds triangle meshes in three ways: by turning a profile of radius and height about an axis,
 * by cutting a mesh with a plane, and by sweeping an ellipse along a smoothed path. Profile
 * helpers return an outline or append to the caller's, and Lathe passes it on to render::Lathe.
 * The cut and the tube write their own vertices and indices, and orient the faces they create by
 * comparing a cross product with the outward normal. No state is kept between calls.
 */
#include "scenes/ModelShapes.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace scenes::shapes {

using engine::Mesh;
using engine::Vertex;
using render::ProfilePoint;

// --- Profiles ---

void Arc(Profile& p, float centerRadius, float centerHeight, float radius, float from, float to,
    int steps) {
    // Both ends are included, so 8 steps add 9 points; steps must be at least 1. Angle 0 points
    // away from the axis and 90 points up.
    for (int i = 0; i <= steps; ++i) {
        const float a
            = glm::radians(from + (to - from) * static_cast<float>(i) / static_cast<float>(steps));
        p.push_back({ centerRadius + radius * std::cos(a), centerHeight + radius * std::sin(a) });
    }
}

// Appends a quadratic Bezier curve that starts at the profile's last point, so the profile must
// not be empty. That point is copied first, because push_back may move the storage, and the loop
// starts at 1 so as not to repeat it. The control point pulls without being reached: radii 1, 0, 1
// give 0.5 halfway.
void Curve(Profile& p, ProfilePoint control, ProfilePoint end, int steps) {
    const ProfilePoint start = p.back();
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const float u = 1.0f - t;
        p.push_back({ u * u * start.radius + 2 * u * t * control.radius + t * t * end.radius,
            u * u * start.height + 2 * u * t * control.height + t * t * end.height });
    }
}

// Starts on the axis, which closes the underside, and ends at (inner, top), from where the caller
// can go on with Arc or Curve. With radius 0.4 the lower bead bulges to 0.4 and ends at height
// 0.085; the upper one bulges to 0.36 and ends at radius 0.34, height 0.125. So top should lie
// above 0.125 for the outline to keep rising.
Profile Foot(float radius, float inner, float top) {
    Profile p { { 0.0f, 0.0f }, { radius, 0.0f }, { radius, 0.03f } };
    Arc(p, radius - 0.03f, 0.055f, 0.03f, -30.0f, 90.0f, 8);
    p.push_back({ radius - 0.05f, 0.085f });
    Arc(p, radius - 0.06f, 0.105f, 0.02f, -60.0f, 90.0f, 6);
    p.push_back({ inner, top });
    return p;
}

Mesh Lathe(const Profile& p, int segments) {
    render::LatheOptions options;
    options.segments = segments;
    options.creaseAngle = 50.0f;
    return render::Lathe(p, options);
}

// Turns a half circle of radius 1 from the bottom pole to the top. Half the segments cover half a
// turn, so both directions get equal angles: 24 segments give 12 steps of 15 degrees.
Mesh Sphere(int segments) {
    Profile p;
    Arc(p, 0.0f, 0.0f, 1.0f, -90.0f, 90.0f, std::max(4, segments / 2));
    render::LatheOptions options;
    options.segments = segments;
    return render::Lathe(p, options);
}

// The matrix acts on a point in reverse order: scale, tilt about z, then move. Scaling first keeps
// the radii along the ellipsoid's own axes; scaling after the tilt would skew it.
glm::mat4 Ellipsoid(glm::vec3 center, glm::vec3 radii, float tiltDegrees) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), center);
    m = glm::rotate(m, glm::radians(tiltDegrees), glm::vec3(0, 0, 1));
    return glm::scale(m, radii);
}

// --- Cutting ---

Mesh KeepSide(const Mesh& mesh, glm::vec3 point, glm::vec3 normal) {
    Mesh out;
    std::vector<glm::vec3> cut;
    // Positive on the side the normal points to, which is the side kept. The normal should have
    // unit length: the choice of axes and the sorting angles below count on it.
    auto distance = [&](const Vertex& v) { return glm::dot(v.position - point, normal); };
    auto emit = [&](const std::vector<Vertex>& polygon) {
        if (polygon.size() < 3) return;
        const auto first = static_cast<uint32_t>(out.vertices.size());
        out.vertices.insert(out.vertices.end(), polygon.begin(), polygon.end());
        // A triangle clipped by a plane stays convex, so a fan from its first corner fills it:
        // four corners give (0, 1, 2) and (0, 2, 3).
        for (uint32_t i = 1; i + 1 < polygon.size(); ++i)
            out.indices.insert(out.indices.end(), { first, first + i, first + i + 1 });
    };
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        std::vector<Vertex> polygon;
        for (int e = 0; e < 3; ++e) {
            const Vertex& a = mesh.vertices[mesh.indices[t + e]];
            const Vertex& b = mesh.vertices[mesh.indices[t + (e + 1) % 3]];
            const float da = distance(a), db = distance(b);
            // A corner exactly on the plane counts as kept.
            if (da >= 0.0f) polygon.push_back(a);
            if ((da >= 0.0f) != (db >= 0.0f)) {
                // The share of the way from a to b at which the distance reaches zero: 3 and -1
                // give 0.75. The signs differ here, so the divisor cannot be zero.
                const float s = da / (da - db);
                Vertex v { glm::mix(a.position, b.position, s),
                    glm::normalize(glm::mix(a.normal, b.normal, s)) };
                polygon.push_back(v);
                cut.push_back(v.position);
            }
        }
        emit(polygon);
    }
    // Without enough crossing points there is no face to close, as when the plane misses the mesh;
    // the result is then the whole mesh or an empty one.
    if (cut.size() < 3) return out;

    // The cut face: the section of a convex solid is convex, so its points sorted by angle
    // around their centre form its outline.
    glm::vec3 centre(0.0f);
    for (const glm::vec3& p : cut) centre += p;
    centre /= static_cast<float>(cut.size());
    // Two axes in the plane, for measuring angles. The helper axis changes when the normal is
    // nearly vertical, since a cross product with a parallel vector vanishes.
    const glm::vec3 u = glm::normalize(
        glm::cross(normal, std::abs(normal.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0)));
    const glm::vec3 v = glm::cross(normal, u);
    std::sort(cut.begin(), cut.end(), [&](const glm::vec3& a, const glm::vec3& b) {
        return std::atan2(glm::dot(a - centre, v), glm::dot(a - centre, u))
            < std::atan2(glm::dot(b - centre, v), glm::dot(b - centre, u));
    });
    const glm::vec3 faceNormal = -normal;
    const auto c = static_cast<uint32_t>(out.vertices.size());
    // The rim points are added again with the flat face's normal, so the shading keeps a sharp
    // edge against the walls.
    out.vertices.push_back({ centre, faceNormal });
    for (const glm::vec3& p : cut) out.vertices.push_back({ p, faceNormal });
    const auto n = static_cast<uint32_t>(cut.size());
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t a = c + 1 + i, b = c + 1 + (i + 1) % n;
        // Counter-clockwise seen from the side the face looks to (left-handed world).
        const glm::vec3 cross
            = glm::cross(out.vertices[a].position - centre, out.vertices[b].position - centre);
        if (glm::dot(cross, faceNormal) > 0.0f) std::swap(a, b);
        out.indices.insert(out.indices.end(), { c, a, b });
    }
    return out;
}

// --- Tubes ---

namespace {

struct Ring {
    glm::vec3 centre, depthAxis, widthAxis;
    float halfWidth, halfDepth;
};

// Runs from b at t = 0 to c at t = 1, while a and d shape the slopes. It can overshoot: 0, 1, 1, 0
// gives 1.125 halfway, so a tube may be a little thicker between two sections than at either.
template <class T> T CatmullRom(T a, T b, T c, T d, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f
        * ((2.0f * b) + (c - a) * t + (2.0f * a - 5.0f * b + 4.0f * c - d) * t2
            + (3.0f * b - a - 3.0f * c + d) * t3);
}

} // namespace

// Smooths the sections into a dense path, gives each path point an elliptical ring, closes both
// ends with domes and joins neighbouring rings with triangles. Too few sections, steps or sides
// give an empty mesh.
Mesh Tube(const std::vector<Section>& sections, int steps, int around) {
    Mesh mesh;
    if (sections.size() < 2 || steps < 1 || around < 3) return mesh;
    const int last = static_cast<int>(sections.size()) - 1;
    // Clamping lets the first and last sections stand in for the missing neighbours of the end
    // spans.
    auto at = [&](int i) { return sections[static_cast<size_t>(std::clamp(i, 0, last))]; };
    std::vector<Section> path;
    for (int k = 0; k < last; ++k) {
        // Each span leaves out its end, which the next span starts with; the last section is added
        // after the loop. Three sections with 4 steps give 9 points.
        for (int s = 0; s < steps; ++s) {
            const float t = static_cast<float>(s) / static_cast<float>(steps);
            const Section a = at(k - 1), b = at(k), c = at(k + 1), d = at(k + 2);
            path.push_back({ CatmullRom(a.centre, b.centre, c.centre, d.centre, t),
                CatmullRom(a.halfWidth, b.halfWidth, c.halfWidth, d.halfWidth, t),
                CatmullRom(a.halfDepth, b.halfDepth, c.halfDepth, d.halfDepth, t) });
        }
    }
    path.push_back(sections.back());

    // One fixed direction for all rings keeps the tube from twisting. The path must not run along
    // z, where the cross product with it vanishes. For a path in the xy plane, widths lie along z
    // and depths in the plane.
    const glm::vec3 side(0.0f, 0.0f, 1.0f);
    std::vector<Ring> rings;
    const int count = static_cast<int>(path.size());
    for (int i = 0; i < count; ++i) {
        // The direction is taken between the neighbours on both sides, or from the one neighbour
        // at an end, so successive points must not coincide.
        const glm::vec3 tangent
            = glm::normalize(path[static_cast<size_t>(std::min(i + 1, count - 1))].centre
                - path[static_cast<size_t>(std::max(i - 1, 0))].centre);
        const glm::vec3 depthAxis = glm::normalize(glm::cross(side, tangent));
        const glm::vec3 widthAxis = glm::normalize(glm::cross(tangent, depthAxis));
        const Section& s = path[static_cast<size_t>(i)];
        rings.push_back({ s.centre, depthAxis, widthAxis, s.halfWidth, s.halfDepth });
    }
    // Rounded ends: rings that close in on a pole a little beyond each end.
    auto dome = [&](const Ring& end, glm::vec3 outward, std::vector<Ring>& out, glm::vec3& pole) {
        const float reach = 0.8f * std::min(end.halfWidth, end.halfDepth);
        // Sine moves the ring outward while cosine shrinks it: at 30 degrees it is half the reach
        // out and about 87% of its size. The pole stands for 90 degrees, where a ring would shrink
        // to a point.
        for (float degrees : { 30.0f, 55.0f, 75.0f }) {
            const float a = glm::radians(degrees);
            Ring r = end;
            r.centre += outward * (reach * std::sin(a));
            r.halfWidth *= std::cos(a);
            r.halfDepth *= std::cos(a);
            out.push_back(r);
        }
        pole = end.centre + outward * reach;
    };
    std::vector<Ring> head, tail;
    glm::vec3 startPole, endPole;
    dome(rings.front(), -glm::normalize(path[1].centre - path[0].centre), head, startPole);
    dome(rings.back(), glm::normalize(path[path.size() - 1].centre - path[path.size() - 2].centre),
        tail, endPole);
    // The dome lists its rings from the tube outward, so the head is reversed to make one run from
    // the start pole to the end pole.
    std::vector<Ring> all(head.rbegin(), head.rend());
    all.insert(all.end(), rings.begin(), rings.end());
    all.insert(all.end(), tail.begin(), tail.end());

    const int n = static_cast<int>(all.size());
    // Accepts indices one step outside the grid, which the normals below need: i beyond either end
    // gives a pole, and j wraps round, so -1 means the last point.
    auto position = [&](int i, int j) {
        if (i < 0) return startPole;
        if (i >= n) return endPole;
        const Ring& r = all[static_cast<size_t>(i)];
        const float a = glm::two_pi<float>() * static_cast<float>((j % around + around) % around)
            / static_cast<float>(around);
        return r.centre + r.depthAxis * (r.halfDepth * std::cos(a))
            + r.widthAxis * (r.halfWidth * std::sin(a));
    };
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < around; ++j) {
            const glm::vec3 p = position(i, j);
            // The surface normal is the cross product of the lengthwise and the crosswise
            // differences. Its sign depends on their order, so it is turned to point away from the
            // ring's centre.
            glm::vec3 normal = glm::cross(
                position(i + 1, j) - position(i - 1, j), position(i, j + 1) - position(i, j - 1));
            if (glm::dot(normal, p - all[static_cast<size_t>(i)].centre) < 0.0f) normal = -normal;
            mesh.vertices.push_back({ p, glm::normalize(normal) });
        }
    }
    // The poles follow the ring vertices, at first and first + 1.
    const auto first = static_cast<uint32_t>(mesh.vertices.size());
    mesh.vertices.push_back({ startPole, glm::normalize(startPole - all.front().centre) });
    mesh.vertices.push_back({ endPole, glm::normalize(endPole - all.back().centre) });
    auto index = [&](int i, int j) { return static_cast<uint32_t>(i * around + (j % around)); };
    // Counter-clockwise seen from outside: the cross product of two edges points inward
    // (left-handed world).
    auto triangle = [&](uint32_t a, uint32_t b, uint32_t c) {
        const glm::vec3 pa = mesh.vertices[a].position;
        // The summed normals tell which side is outside, so callers may pass the corners in either
        // order.
        const glm::vec3 outward
            = mesh.vertices[a].normal + mesh.vertices[b].normal + mesh.vertices[c].normal;
        if (glm::dot(
                glm::cross(mesh.vertices[b].position - pa, mesh.vertices[c].position - pa), outward)
            > 0.0f)
            std::swap(b, c);
        mesh.indices.insert(mesh.indices.end(), { a, b, c });
    };
    // Each four-sided patch between two rings becomes two triangles. The index wraps at the last
    // column, which closes the seam without repeated vertices.
    for (int i = 0; i + 1 < n; ++i) {
        for (int j = 0; j < around; ++j) {
            triangle(index(i, j), index(i + 1, j), index(i + 1, j + 1));
            triangle(index(i, j), index(i + 1, j + 1), index(i, j + 1));
        }
    }
    for (int j = 0; j < around; ++j) {
        triangle(first, index(0, j), index(0, j + 1));
        triangle(first + 1, index(n - 1, j), index(n - 1, j + 1));
    }
    return mesh;
}

} // namespace scenes::shapes
