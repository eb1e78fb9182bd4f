#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <vector>

namespace render {

using engine::Mesh;
using engine::Vertex;

namespace {

constexpr float EPSILON = 1e-6f;

// Outward normal of a profile segment in the (radius, height) plane: the segment direction
// turned a quarter to the right.
glm::vec2 SegmentNormal(const ProfilePoint& a, const ProfilePoint& b) {
    glm::vec2 d(b.radius - a.radius, b.height - a.height);
    return glm::normalize(glm::vec2(d.y, -d.x));
}

// One ring of the lathe: `segments` vertices at one profile point sharing one profile normal.
// A pole ring (on the axis) keeps one vertex per slice so a pointed tip can shade each slice
// with its own side normal.
struct Ring {
    uint32_t first;
    bool pole;
};

Ring AddRing(Mesh& mesh, const ProfilePoint& p, glm::vec2 normal, int segments, bool pole) {
    Ring ring { static_cast<uint32_t>(mesh.vertices.size()), pole };
    const float step = glm::two_pi<float>() / static_cast<float>(segments);
    for (int j = 0; j < segments; ++j) {
        // A pole vertex serves the slice from angle j to j + 1, so it faces the slice's middle.
        float angle = step * (static_cast<float>(j) + (pole ? 0.5f : 0.0f));
        float c = std::cos(angle), s = std::sin(angle);
        glm::vec3 position(p.radius * c, p.height, p.radius * s);
        glm::vec3 n(normal.x * c, normal.y, normal.x * s);
        mesh.vertices.push_back(Vertex { position, glm::normalize(n) });
    }
    return ring;
}

void AddBand(Mesh& mesh, Ring lower, Ring upper, int segments) {
    auto n = static_cast<uint32_t>(segments);
    for (uint32_t j = 0; j < n; ++j) {
        uint32_t k = (j + 1) % n;
        uint32_t a0 = lower.first + j, a1 = lower.first + k;
        uint32_t b0 = upper.first + j, b1 = upper.first + k;
        if (lower.pole && upper.pole) continue;
        if (lower.pole) {
            mesh.indices.insert(mesh.indices.end(), { a0, b1, b0 });
        } else if (upper.pole) {
            mesh.indices.insert(mesh.indices.end(), { a0, a1, b0 });
        } else {
            mesh.indices.insert(mesh.indices.end(), { a0, a1, b1, a0, b1, b0 });
        }
    }
}

// A flat disc at `height` facing up or down, appended to `mesh`.
void AddCap(Mesh& mesh, float radius, float height, int segments, bool up) {
    auto center = static_cast<uint32_t>(mesh.vertices.size());
    glm::vec3 n(0.0f, up ? 1.0f : -1.0f, 0.0f);
    mesh.vertices.push_back(Vertex { glm::vec3(0.0f, height, 0.0f), n });
    const float step = glm::two_pi<float>() / static_cast<float>(segments);
    for (int j = 0; j < segments; ++j) {
        float angle = step * static_cast<float>(j);
        mesh.vertices.push_back(
            Vertex { glm::vec3(radius * std::cos(angle), height, radius * std::sin(angle)), n });
    }
    auto count = static_cast<uint32_t>(segments);
    for (uint32_t j = 0; j < count; ++j) {
        uint32_t a = center + 1 + j, b = center + 1 + (j + 1) % count;
        if (up)
            mesh.indices.insert(mesh.indices.end(), { center, a, b });
        else
            mesh.indices.insert(mesh.indices.end(), { center, b, a });
    }
}

// A quad centred at `center` spanning ±u and ±v, wound counter-clockwise when seen from the
// side `normal` points to (left-handed: cross(u, v) must point against the normal).
void AddQuad(Mesh& mesh, glm::vec3 center, glm::vec3 normal, glm::vec3 u, glm::vec3 v) {
    if (glm::dot(glm::cross(u, v), normal) > 0.0f) std::swap(u, v);
    auto first = static_cast<uint32_t>(mesh.vertices.size());
    for (glm::vec3 corner : { center - u - v, center + u - v, center + u + v, center - u + v })
        mesh.vertices.push_back(Vertex { corner, normal });
    mesh.indices.insert(
        mesh.indices.end(), { first, first + 1, first + 2, first, first + 2, first + 3 });
}

} // namespace

Mesh Lathe(std::span<const ProfilePoint> input, const LatheOptions& options) {
    Mesh mesh;
    if (options.segments < 3) return mesh;
    // Repeated points would give zero-length segments without a direction.
    std::vector<ProfilePoint> profile;
    for (const ProfilePoint& p : input) {
        ProfilePoint q { std::max(p.radius, 0.0f), p.height };
        if (!profile.empty() && std::abs(profile.back().radius - q.radius) < EPSILON
            && std::abs(profile.back().height - q.height) < EPSILON)
            continue;
        profile.push_back(q);
    }
    if (profile.size() < 2) return mesh;

    const size_t count = profile.size();
    std::vector<glm::vec2> segmentNormal(count - 1);
    for (size_t i = 0; i + 1 < count; ++i)
        segmentNormal[i] = SegmentNormal(profile[i], profile[i + 1]);

    const float creaseCos = std::cos(glm::radians(options.creaseAngle));
    auto onAxis = [](const ProfilePoint& p) { return p.radius < EPSILON; };
    // On the axis the surface is smooth (a rounded top) when the adjacent side is nearly flat;
    // otherwise it is a tip, and each slice keeps the side's own normal.
    auto poleNormal = [&](glm::vec2 side) {
        glm::vec2 axis(0.0f, side.y >= 0.0f ? 1.0f : -1.0f);
        return glm::dot(side, axis) >= creaseCos ? axis : side;
    };

    // ringBelow[i] ends the segment below point i, ringAbove[i] starts the segment above it; they
    // are the same ring where the profile bends smoothly.
    std::vector<Ring> ringBelow(count), ringAbove(count);
    for (size_t i = 0; i < count; ++i) {
        const ProfilePoint& p = profile[i];
        bool pole = onAxis(p);
        if (i == 0 || i + 1 == count) {
            glm::vec2 side = segmentNormal[i == 0 ? 0 : i - 1];
            ringBelow[i] = ringAbove[i]
                = AddRing(mesh, p, pole ? poleNormal(side) : side, options.segments, pole);
            continue;
        }
        glm::vec2 below = segmentNormal[i - 1], above = segmentNormal[i];
        if (pole) {
            // The profile touches the axis mid-way: the two parts meet in a point.
            ringBelow[i] = AddRing(mesh, p, poleNormal(below), options.segments, true);
            ringAbove[i] = AddRing(mesh, p, poleNormal(above), options.segments, true);
        } else if (glm::dot(below, above) >= creaseCos) {
            ringBelow[i] = ringAbove[i]
                = AddRing(mesh, p, glm::normalize(below + above), options.segments, false);
        } else {
            ringBelow[i] = AddRing(mesh, p, below, options.segments, false);
            ringAbove[i] = AddRing(mesh, p, above, options.segments, false);
        }
    }
    for (size_t i = 0; i + 1 < count; ++i)
        AddBand(mesh, ringAbove[i], ringBelow[i + 1], options.segments);

    if (options.capBottom && !onAxis(profile.front()))
        AddCap(mesh, profile.front().radius, profile.front().height, options.segments, false);
    if (options.capTop && !onAxis(profile.back()))
        AddCap(mesh, profile.back().radius, profile.back().height, options.segments, true);
    return mesh;
}

Mesh Box(glm::vec3 size) {
    Mesh mesh;
    glm::vec3 h = size * 0.5f;
    glm::vec3 x(h.x, 0, 0), y(0, h.y, 0), z(0, 0, h.z);
    AddQuad(mesh, x, { 1, 0, 0 }, y, z);
    AddQuad(mesh, -x, { -1, 0, 0 }, y, z);
    AddQuad(mesh, y, { 0, 1, 0 }, x, z);
    AddQuad(mesh, -y, { 0, -1, 0 }, x, z);
    AddQuad(mesh, z, { 0, 0, 1 }, x, y);
    AddQuad(mesh, -z, { 0, 0, -1 }, x, y);
    return mesh;
}

Mesh Plane(glm::vec2 size) {
    Mesh mesh;
    AddQuad(mesh, glm::vec3(0.0f), { 0, 1, 0 }, { size.x * 0.5f, 0, 0 }, { 0, 0, size.y * 0.5f });
    return mesh;
}

Mesh Disc(float radius, int segments) {
    Mesh mesh;
    if (segments >= 3) AddCap(mesh, radius, 0.0f, segments, true);
    return mesh;
}

Mesh Transformed(const Mesh& mesh, const glm::mat4& transform) {
    Mesh out;
    out.vertices.reserve(mesh.vertices.size());
    glm::mat3 linear(transform);
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    for (const Vertex& v : mesh.vertices) {
        glm::vec3 p = glm::vec3(transform * glm::vec4(v.position, 1.0f));
        out.vertices.push_back(Vertex { p, glm::normalize(normalMatrix * v.normal) });
    }
    out.indices = mesh.indices;
    if (glm::determinant(linear) < 0.0f) {
        for (size_t i = 0; i + 2 < out.indices.size(); i += 3)
            std::swap(out.indices[i + 1], out.indices[i + 2]);
    }
    return out;
}

Mesh Below(const Mesh& mesh, float height) {
    constexpr uint32_t UNUSED = ~0u;
    std::vector<uint32_t> renumbered(mesh.vertices.size(), UNUSED);
    Mesh out;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const uint32_t* triangle = &mesh.indices[i];
        const bool reaches = std::any_of(triangle, triangle + 3,
            [&](uint32_t k) { return mesh.vertices[k].position.y < height; });
        if (!reaches) continue;
        for (int c = 0; c < 3; ++c) {
            uint32_t& to = renumbered[triangle[c]];
            if (to == UNUSED) {
                to = static_cast<uint32_t>(out.vertices.size());
                out.vertices.push_back(mesh.vertices[triangle[c]]);
            }
            out.indices.push_back(to);
        }
    }
    return out;
}

MeshBuilder& MeshBuilder::Add(const Mesh& part) {
    auto base = static_cast<uint32_t>(mesh_.vertices.size());
    mesh_.vertices.insert(mesh_.vertices.end(), part.vertices.begin(), part.vertices.end());
    mesh_.indices.reserve(mesh_.indices.size() + part.indices.size());
    for (uint32_t i : part.indices) mesh_.indices.push_back(base + i);
    return *this;
}

MeshBuilder& MeshBuilder::Add(const Mesh& part, const glm::mat4& transform) {
    return Add(Transformed(part, transform));
}

Bounds MeshBounds(const Mesh& mesh) {
    Bounds b;
    for (const Vertex& v : mesh.vertices) {
        b.min = glm::min(b.min, v.position);
        b.max = glm::max(b.max, v.position);
    }
    return b;
}

} // namespace render
