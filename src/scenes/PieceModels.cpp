#include "scenes/PieceModels.h"

#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

using rules::PieceKind;

namespace scenes {

namespace {

using engine::Mesh;
using engine::Vertex;
using render::ProfilePoint;
using Profile = std::vector<ProfilePoint>;

constexpr int SEGMENTS = 48;

// Appends an arc of the profile around (centerRadius, centerHeight), from angle `from` to `to`
// in degrees (0 points away from the axis, 90 up).
void Arc(Profile& p, float centerRadius, float centerHeight, float radius, float from, float to,
    int steps) {
    for (int i = 0; i <= steps; ++i) {
        const float a
            = glm::radians(from + (to - from) * static_cast<float>(i) / static_cast<float>(steps));
        p.push_back({ centerRadius + radius * std::cos(a), centerHeight + radius * std::sin(a) });
    }
}

// Appends a smooth curve from the profile's last point through `control` to `end`.
void Curve(Profile& p, ProfilePoint control, ProfilePoint end, int steps) {
    const ProfilePoint start = p.back();
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const float u = 1.0f - t;
        p.push_back({ u * u * start.radius + 2 * u * t * control.radius + t * t * end.radius,
            u * u * start.height + 2 * u * t * control.height + t * t * end.height });
    }
}

// The turned foot every piece stands on: a flat sole, a rounded bead and a step in, ending at
// `top` above the ground with radius `inner`.
Profile Foot(float radius, float inner, float top) {
    Profile p { { 0.0f, 0.0f }, { radius, 0.0f }, { radius, 0.03f } };
    Arc(p, radius - 0.03f, 0.055f, 0.03f, -30.0f, 90.0f, 8);
    p.push_back({ radius - 0.05f, 0.085f });
    Arc(p, radius - 0.06f, 0.105f, 0.02f, -60.0f, 90.0f, 6);
    p.push_back({ inner, top });
    return p;
}

Mesh Lathe(const Profile& p) {
    render::LatheOptions options;
    options.segments = SEGMENTS;
    options.creaseAngle = 50.0f;
    return render::Lathe(p, options);
}

// A unit sphere, shaped into ellipsoids and balls by transforms.
const Mesh& UnitSphere() {
    static const Mesh sphere = [] {
        Profile p;
        Arc(p, 0.0f, 0.0f, 1.0f, -90.0f, 90.0f, 16);
        render::LatheOptions options;
        options.segments = 28;
        return render::Lathe(p, options);
    }();
    return sphere;
}

glm::mat4 Ellipsoid(glm::vec3 center, glm::vec3 radii, float tiltDegrees = 0.0f) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), center);
    m = glm::rotate(m, glm::radians(tiltDegrees), glm::vec3(0, 0, 1));
    return glm::scale(m, radii);
}

// --- Cutting ---

// Keeps the part of a closed convex mesh on the side of a plane that `normal` points to, and
// closes the cut with a flat face.
Mesh KeepSide(const Mesh& mesh, glm::vec3 point, glm::vec3 normal) {
    Mesh out;
    std::vector<glm::vec3> cut;
    auto distance = [&](const Vertex& v) { return glm::dot(v.position - point, normal); };
    auto emit = [&](const std::vector<Vertex>& polygon) {
        if (polygon.size() < 3) return;
        const auto first = static_cast<uint32_t>(out.vertices.size());
        out.vertices.insert(out.vertices.end(), polygon.begin(), polygon.end());
        for (uint32_t i = 1; i + 1 < polygon.size(); ++i)
            out.indices.insert(out.indices.end(), { first, first + i, first + i + 1 });
    };
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        std::vector<Vertex> polygon;
        for (int e = 0; e < 3; ++e) {
            const Vertex& a = mesh.vertices[mesh.indices[t + e]];
            const Vertex& b = mesh.vertices[mesh.indices[t + (e + 1) % 3]];
            const float da = distance(a), db = distance(b);
            if (da >= 0.0f) polygon.push_back(a);
            if ((da >= 0.0f) != (db >= 0.0f)) {
                const float s = da / (da - db);
                Vertex v { glm::mix(a.position, b.position, s),
                    glm::normalize(glm::mix(a.normal, b.normal, s)) };
                polygon.push_back(v);
                cut.push_back(v.position);
            }
        }
        emit(polygon);
    }
    if (cut.size() < 3) return out;

    // The cut face: the section of a convex solid is convex, so its points sorted by angle
    // around their centre form its outline.
    glm::vec3 centre(0.0f);
    for (const glm::vec3& p : cut) centre += p;
    centre /= static_cast<float>(cut.size());
    const glm::vec3 u = glm::normalize(
        glm::cross(normal, std::abs(normal.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0)));
    const glm::vec3 v = glm::cross(normal, u);
    std::sort(cut.begin(), cut.end(), [&](const glm::vec3& a, const glm::vec3& b) {
        return std::atan2(glm::dot(a - centre, v), glm::dot(a - centre, u))
            < std::atan2(glm::dot(b - centre, v), glm::dot(b - centre, u));
    });
    const glm::vec3 faceNormal = -normal;
    const auto c = static_cast<uint32_t>(out.vertices.size());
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

// --- The six kinds ---

std::shared_ptr<const Mesh> BuildPawn() {
    Profile p = Foot(0.29f, 0.235f, 0.125f);
    Curve(p, { 0.14f, 0.16f }, { 0.115f, 0.33f }, 10);
    p.push_back({ 0.17f, 0.345f });
    Arc(p, 0.17f, 0.36f, 0.015f, -90.0f, 90.0f, 6);
    p.push_back({ 0.1f, 0.39f });
    p.push_back({ 0.085f, 0.41f });
    Arc(p, 0.0f, 0.505f, 0.12f, -45.0f, 90.0f, 16);
    return std::make_shared<const Mesh>(Lathe(p));
}

std::shared_ptr<const Mesh> BuildRook() {
    Profile p = Foot(0.32f, 0.26f, 0.125f);
    Curve(p, { 0.18f, 0.17f }, { 0.185f, 0.46f }, 10);
    Curve(p, { 0.19f, 0.53f }, { 0.25f, 0.56f }, 6);
    p.push_back({ 0.265f, 0.575f });
    p.push_back({ 0.265f, 0.6f });
    p.push_back({ 0.245f, 0.615f });
    p.push_back({ 0.245f, 0.71f });
    // The rim and the hollow inside the battlements.
    p.push_back({ 0.185f, 0.71f });
    p.push_back({ 0.185f, 0.67f });
    p.push_back({ 0.0f, 0.67f });
    render::MeshBuilder builder;
    builder.Add(Lathe(p));
    const Mesh merlon = render::Box({ 0.075f, 0.085f, 0.125f });
    for (int i = 0; i < 6; ++i) {
        const float angle = glm::two_pi<float>() * static_cast<float>(i) / 6.0f + 0.26f;
        glm::mat4 m = glm::rotate(glm::mat4(1.0f), angle, glm::vec3(0, 1, 0));
        m = glm::translate(m, glm::vec3(0.2125f, 0.7525f, 0.0f));
        builder.Add(merlon, m);
    }
    return std::move(builder).Share();
}

std::shared_ptr<const Mesh> BuildBishop() {
    Profile body = Foot(0.3f, 0.245f, 0.125f);
    Curve(body, { 0.13f, 0.18f }, { 0.1f, 0.48f }, 12);
    body.push_back({ 0.12f, 0.53f });
    body.push_back({ 0.185f, 0.55f });
    Arc(body, 0.185f, 0.565f, 0.015f, -90.0f, 90.0f, 6);
    body.push_back({ 0.115f, 0.59f });
    body.push_back({ 0.09f, 0.61f });
    body.push_back({ 0.0f, 0.61f });

    // The mitre: a pointed egg with a ball on top, cut across by a slanted slot.
    Profile mitre { { 0.0f, 0.6f }, { 0.09f, 0.6f } };
    Curve(mitre, { 0.2f, 0.68f }, { 0.12f, 0.82f }, 10);
    Curve(mitre, { 0.06f, 0.88f }, { 0.025f, 0.9f }, 6);
    mitre.push_back({ 0.0f, 0.905f });
    const Mesh head = Lathe(mitre);
    const glm::vec3 slotCentre(0.0f, 0.77f, 0.0f);
    const glm::vec3 slotNormal = glm::normalize(glm::vec3(0.62f, 1.0f, 0.0f));
    constexpr float SLOT_HALF_WIDTH = 0.016f;

    render::MeshBuilder builder;
    builder.Add(Lathe(body));
    builder.Add(KeepSide(head, slotCentre - slotNormal * SLOT_HALF_WIDTH, -slotNormal));
    builder.Add(KeepSide(head, slotCentre + slotNormal * SLOT_HALF_WIDTH, slotNormal));
    // A core inside the mitre gives the slot its depth instead of leaving it a see-through gap.
    builder.Add(head, glm::scale(glm::mat4(1.0f), glm::vec3(0.45f, 1.0f, 0.45f)));
    builder.Add(UnitSphere(), Ellipsoid({ 0.0f, 0.935f, 0.0f }, glm::vec3(0.04f)));
    return std::move(builder).Share();
}

std::shared_ptr<const Mesh> BuildQueen() {
    Profile p = Foot(0.325f, 0.265f, 0.125f);
    Curve(p, { 0.14f, 0.2f }, { 0.115f, 0.56f }, 14);
    p.push_back({ 0.14f, 0.6f });
    p.push_back({ 0.2f, 0.62f });
    Arc(p, 0.2f, 0.635f, 0.015f, -90.0f, 90.0f, 6);
    p.push_back({ 0.13f, 0.66f });
    p.push_back({ 0.12f, 0.68f });
    // The crown's cup flaring out to the coronet.
    Curve(p, { 0.14f, 0.78f }, { 0.205f, 0.86f }, 10);
    p.push_back({ 0.2f, 0.875f });
    p.push_back({ 0.14f, 0.88f });
    Arc(p, 0.0f, 0.8f, 0.14f, 35.0f, 90.0f, 8);
    render::MeshBuilder builder;
    builder.Add(Lathe(p));
    for (int i = 0; i < 9; ++i) {
        const float angle = glm::two_pi<float>() * static_cast<float>(i) / 9.0f;
        builder.Add(UnitSphere(),
            Ellipsoid(
                { 0.19f * std::cos(angle), 0.895f, 0.19f * std::sin(angle) }, glm::vec3(0.032f)));
    }
    builder.Add(UnitSphere(), Ellipsoid({ 0.0f, 0.985f, 0.0f }, glm::vec3(0.05f)));
    return std::move(builder).Share();
}

std::shared_ptr<const Mesh> BuildKing() {
    Profile p = Foot(0.335f, 0.275f, 0.125f);
    Curve(p, { 0.15f, 0.2f }, { 0.125f, 0.6f }, 14);
    p.push_back({ 0.15f, 0.645f });
    p.push_back({ 0.215f, 0.665f });
    Arc(p, 0.215f, 0.68f, 0.015f, -90.0f, 90.0f, 6);
    p.push_back({ 0.14f, 0.705f });
    p.push_back({ 0.13f, 0.725f });
    Curve(p, { 0.15f, 0.82f }, { 0.2f, 0.88f }, 10);
    p.push_back({ 0.2f, 0.905f });
    p.push_back({ 0.15f, 0.915f });
    Arc(p, 0.0f, 0.845f, 0.15f, 28.0f, 90.0f, 8);
    render::MeshBuilder builder;
    builder.Add(Lathe(p));
    // The cross stands across the line of sight from either player's seat.
    builder.Add(render::Box({ 0.055f, 0.23f, 0.055f }),
        glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 1.095f, 0.0f)));
    builder.Add(render::Box({ 0.17f, 0.055f, 0.055f }),
        glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 1.12f, 0.0f)));
    return std::move(builder).Share();
}

// --- The knight ---

// Rounds a closed outline by corner cutting, keeping the points marked sharp where they are.
std::vector<glm::vec2> Rounded(
    const std::vector<glm::vec2>& points, const std::vector<bool>& sharp, int iterations) {
    std::vector<glm::vec2> p = points;
    std::vector<bool> keep = sharp;
    for (int it = 0; it < iterations; ++it) {
        std::vector<glm::vec2> q;
        std::vector<bool> k;
        const size_t n = p.size();
        for (size_t i = 0; i < n; ++i) {
            const glm::vec2 a = p[i], b = p[(i + 1) % n];
            if (keep[i]) {
                q.push_back(a);
                k.push_back(true);
            } else {
                q.push_back(glm::mix(a, b, 0.25f));
                k.push_back(false);
            }
            if (!keep[(i + 1) % n]) {
                q.push_back(glm::mix(a, b, 0.75f));
                k.push_back(false);
            }
        }
        p = std::move(q);
        keep = std::move(k);
    }
    return p;
}

float Cross(glm::vec2 a, glm::vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Triangles of a simple counter-clockwise polygon, by clipping ears.
std::vector<std::array<uint32_t, 3>> Triangulate(const std::vector<glm::vec2>& polygon) {
    std::vector<uint32_t> left(polygon.size());
    for (uint32_t i = 0; i < left.size(); ++i) left[i] = i;
    std::vector<std::array<uint32_t, 3>> triangles;
    while (left.size() > 3) {
        bool clipped = false;
        const size_t n = left.size();
        for (size_t i = 0; i < n && !clipped; ++i) {
            const uint32_t ia = left[(i + n - 1) % n], ib = left[i], ic = left[(i + 1) % n];
            const glm::vec2 a = polygon[ia], b = polygon[ib], c = polygon[ic];
            if (Cross(b - a, c - b) <= 0.0f) continue; // a reflex corner is no ear
            bool empty = true;
            for (uint32_t j : left) {
                if (j == ia || j == ib || j == ic) continue;
                const glm::vec2 p = polygon[j];
                if (Cross(b - a, p - a) > 0.0f && Cross(c - b, p - b) > 0.0f
                    && Cross(a - c, p - c) > 0.0f) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            triangles.push_back({ ia, ib, ic });
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
        }
        if (!clipped) break; // degenerate rest: leave it open rather than loop
    }
    if (left.size() == 3) triangles.push_back({ left[0], left[1], left[2] });
    return triangles;
}

// Appends a triangle wound counter-clockwise as seen from the side `outward` points to.
void AddFacing(Mesh& mesh, Vertex a, Vertex b, Vertex c, glm::vec3 outward) {
    if (glm::dot(glm::cross(b.position - a.position, c.position - a.position), outward) > 0.0f)
        std::swap(b, c);
    const auto first = static_cast<uint32_t>(mesh.vertices.size());
    mesh.vertices.insert(mesh.vertices.end(), { a, b, c });
    mesh.indices.insert(mesh.indices.end(), { first, first + 1, first + 2 });
}

// A side silhouette (x forward, y up, counter-clockwise) given thickness along z like a carved
// relief: a smooth wall around the outline, a bevel, and two flat faces. `halfThickness` of a
// point of the outline says how far the wall reaches to either side.
template <class Thickness>
Mesh Carve(const std::vector<glm::vec2>& outline, Thickness halfThickness, float bevel) {
    const size_t n = outline.size();
    std::vector<glm::vec2> normal(n), inner(n);
    for (size_t i = 0; i < n; ++i) {
        const glm::vec2 prev = outline[(i + n - 1) % n], next = outline[(i + 1) % n];
        const glm::vec2 d1 = glm::normalize(outline[i] - prev),
                        d2 = glm::normalize(next - outline[i]);
        const glm::vec2 n1(d1.y, -d1.x), n2(d2.y, -d2.x);
        normal[i] = glm::normalize(n1 + n2);
        // Step inward along the corner's bisector, limited where corners are sharp.
        const float miter = std::min(1.0f / std::max(glm::dot(normal[i], n1), 0.35f), 2.0f);
        inner[i] = outline[i] - normal[i] * bevel * miter;
    }
    Mesh mesh;
    for (size_t i = 0; i < n; ++i) {
        const size_t k = (i + 1) % n;
        const float hi = halfThickness(outline[i]), hk = halfThickness(outline[k]);
        for (float side : { -1.0f, 1.0f }) {
            const glm::vec3 ni(normal[i], 0.0f), nk(normal[k], 0.0f);
            // The wall, smooth around the outline.
            if (side > 0.0f) {
                const Vertex a { { outline[i], -hi }, ni }, b { { outline[k], -hk }, nk };
                const Vertex c { { outline[k], hk }, nk }, d { { outline[i], hi }, ni };
                AddFacing(mesh, a, b, c, ni + nk);
                AddFacing(mesh, a, c, d, ni + nk);
            }
            // The bevel from the wall's edge to the face.
            const glm::vec3 p0(outline[i], side * hi), p1(outline[k], side * hk);
            const glm::vec3 q0(inner[i], side * (hi + bevel * 0.6f)),
                q1(inner[k], side * (hk + bevel * 0.6f));
            glm::vec3 bevelNormal = glm::normalize(glm::cross(p1 - p0, q0 - p0));
            const glm::vec3 out = glm::vec3((normal[i] + normal[k]) * 0.5f, side);
            if (glm::dot(bevelNormal, out) < 0.0f) bevelNormal = -bevelNormal;
            AddFacing(mesh, { p0, bevelNormal }, { p1, bevelNormal }, { q1, bevelNormal }, out);
            AddFacing(mesh, { p0, bevelNormal }, { q1, bevelNormal }, { q0, bevelNormal }, out);
        }
    }
    // The faces follow the thickness: their normals lean with its slope, so a tapering face
    // shades as one smooth surface.
    auto faceNormal = [&](glm::vec2 p, float side) {
        constexpr float STEP = 0.005f;
        const float slopeX
            = (halfThickness(p + glm::vec2(STEP, 0)) - halfThickness(p - glm::vec2(STEP, 0)))
            / (2 * STEP);
        const float slopeY
            = (halfThickness(p + glm::vec2(0, STEP)) - halfThickness(p - glm::vec2(0, STEP)))
            / (2 * STEP);
        return glm::normalize(glm::vec3(-slopeX, -slopeY, side));
    };
    for (const auto& t : Triangulate(inner)) {
        for (float side : { -1.0f, 1.0f }) {
            Vertex v[3];
            for (int j = 0; j < 3; ++j) {
                const glm::vec2 p = outline[t[j]];
                v[j] = { glm::vec3(inner[t[j]], side * (halfThickness(p) + bevel * 0.6f)),
                    faceNormal(p, side) };
            }
            AddFacing(mesh, v[0], v[1], v[2], glm::vec3(0.0f, 0.0f, side));
        }
    }
    return mesh;
}

// A horse's head and neck carved in relief, on a turned foot, looking toward local +x: the
// side view shows the arched neck, the ears, the long face and the muzzle.
std::shared_ptr<const Mesh> BuildKnight() {
    Profile foot = Foot(0.31f, 0.25f, 0.125f);
    Curve(foot, { 0.2f, 0.15f }, { 0.2f, 0.21f }, 4);
    foot.push_back({ 0.0f, 0.22f });

    struct Point {
        float x, y;
        bool sharp;
    };
    // Counter-clockwise from the back of the neck's foot: chest, throat, jaw, muzzle, the face
    // line up to the forehead, the ears, then the mane down the back.
    const Point silhouette[] = {
        { -0.17f, 0.2f, true },
        { 0.15f, 0.2f, true },
        { 0.13f, 0.27f, false },
        { 0.08f, 0.35f, false },
        { 0.065f, 0.43f, false },
        { 0.09f, 0.47f, true },
        { 0.16f, 0.44f, false },
        { 0.22f, 0.42f, false },
        { 0.27f, 0.42f, true },
        { 0.305f, 0.46f, false },
        { 0.3f, 0.51f, true },
        { 0.24f, 0.59f, false },
        { 0.17f, 0.68f, false },
        { 0.09f, 0.76f, false },
        { 0.03f, 0.8f, true },
        { -0.01f, 0.92f, true },
        { -0.05f, 0.8f, true },
        { -0.1f, 0.74f, false },
        { -0.16f, 0.62f, false },
        { -0.2f, 0.47f, false },
        { -0.2f, 0.33f, false },
    };
    std::vector<glm::vec2> points;
    std::vector<bool> sharp;
    for (const Point& p : silhouette) {
        points.emplace_back(p.x, p.y);
        sharp.push_back(p.sharp);
    }
    const std::vector<glm::vec2> outline = Rounded(points, sharp, 3);
    // Broad at the neck, narrowing to the muzzle.
    auto halfThickness = [](glm::vec2 p) {
        return 0.088f - 0.036f * std::clamp((p.x - 0.02f) / 0.26f, 0.0f, 1.0f);
    };
    constexpr float BEVEL = 0.022f;

    render::MeshBuilder builder;
    builder.Add(Lathe(foot));
    builder.Add(Carve(outline, halfThickness, BEVEL));
    for (float side : { -1.0f, 1.0f }) {
        // Eyes and nostrils stand out of the faces.
        const glm::vec2 eye(0.1f, 0.69f), nostril(0.27f, 0.47f);
        builder.Add(UnitSphere(),
            Ellipsoid(
                { eye, side * (halfThickness(eye) + BEVEL * 0.6f) }, { 0.028f, 0.02f, 0.014f }));
        builder.Add(UnitSphere(),
            Ellipsoid({ nostril, side * (halfThickness(nostril) + BEVEL * 0.6f) },
                { 0.016f, 0.014f, 0.01f }));
    }
    return std::move(builder).Share();
}

} // namespace

std::shared_ptr<const engine::Mesh> PieceMesh(PieceKind kind) {
    static const std::array<std::shared_ptr<const Mesh>, 6> meshes = {
        BuildKing(),
        BuildQueen(),
        BuildRook(),
        BuildBishop(),
        BuildKnight(),
        BuildPawn(),
    };
    return meshes[static_cast<size_t>(kind)];
}

engine::Material PieceMaterial(bool white) {
    engine::Material m;
    if (white) {
        m.baseColor = { 0.93f, 0.89f, 0.79f, 1.0f };
        m.specular = 0.3f;
        m.shininess = 36.0f;
    } else {
        m.baseColor = { 0.13f, 0.12f, 0.13f, 1.0f };
        m.specular = 0.55f;
        m.shininess = 64.0f;
    }
    return m;
}

} // namespace scenes
