#include "platform/render/MeshBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

using engine::Mesh;
using render::ProfilePoint;

constexpr float PI = glm::pi<float>();

// The volume enclosed by a closed mesh whose triangles are counter-clockwise seen from outside in
// the left-handed world (there, cross(b - a, c - a) points inward, hence the minus sign). A mesh
// wound the wrong way gives a negative volume.
float EnclosedVolume(const Mesh& m) {
    float sum = 0.0f;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        glm::vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                  c = m.vertices[m.indices[i + 2]].position;
        sum -= glm::dot(a, glm::cross(b, c));
    }
    return sum / 6.0f;
}

// The outward face normal of a triangle, from its winding (left-handed, counter-clockwise).
glm::vec3 FaceNormal(const Mesh& m, size_t t) {
    glm::vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
              c = m.vertices[m.indices[t + 2]].position;
    return -glm::cross(b - a, c - a);
}

// Every directed edge (by position, so split vertices at creases count as one) must be matched by
// the same edge run the other way: the surface is closed and consistently wound.
bool IsClosed(const Mesh& m) {
    auto key = [](glm::vec3 p) {
        return std::make_tuple(
            std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
    };
    using Key = decltype(key(glm::vec3()));
    std::map<std::pair<Key, Key>, int> edges;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        for (int e = 0; e < 3; ++e) {
            Key a = key(m.vertices[m.indices[t + static_cast<size_t>(e)]].position);
            Key b = key(m.vertices[m.indices[t + static_cast<size_t>((e + 1) % 3)]].position);
            if (a == b) continue; // the degenerate edge of a triangle touching a pole
            ++edges[{ a, b }];
        }
    }
    for (const auto& [edge, count] : edges) {
        auto reverse = edges.find({ edge.second, edge.first });
        if (reverse == edges.end() || reverse->second != count) return false;
    }
    return true;
}

// Area of a regular n-gon inscribed in a circle of radius r: what a lathe's cross-section is.
float PolygonArea(float r, int n) {
    return 0.5f * static_cast<float>(n) * r * r * std::sin(2.0f * PI / static_cast<float>(n));
}

struct LatheCase {
    std::string name;
    std::vector<ProfilePoint> profile;
    int segments;
    size_t triangles;
    float volume; // of the faceted solid
    bool convex;
};

void PrintTo(const LatheCase& c, std::ostream* out) {
    *out << c.name;
}

std::vector<ProfilePoint> Hemisphere(float r, int steps) {
    std::vector<ProfilePoint> p { { 0.0f, 0.0f }, { r, 0.0f } };
    for (int i = 1; i <= steps; ++i) {
        float a = PI * 0.5f * static_cast<float>(i) / static_cast<float>(steps);
        p.push_back({ r * std::cos(a), r * std::sin(a) });
    }
    return p;
}

class LatheShapes : public testing::TestWithParam<LatheCase> { };

TEST_P(LatheShapes, ClosedOutwardAndOfTheRightSize) {
    const LatheCase& c = GetParam();
    Mesh m = render::Lathe(c.profile, { c.segments });
    ASSERT_EQ(m.indices.size(), c.triangles * 3);
    for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
    EXPECT_TRUE(IsClosed(m));
    EXPECT_NEAR(EnclosedVolume(m), c.volume, c.volume * 0.03f);

    glm::vec3 center(0.0f);
    for (const auto& v : m.vertices) center += v.position;
    center /= static_cast<float>(m.vertices.size());
    for (const auto& v : m.vertices) {
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        // For a convex shape, outward means away from the middle.
        if (c.convex) {
            EXPECT_GT(glm::dot(v.normal, v.position - center), -1e-4f)
                << "at " << v.position.x << "," << v.position.y;
        }
    }
    // Each triangle's vertex normals agree with the side its winding shows.
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        glm::vec3 face = FaceNormal(m, t);
        if (glm::length(face) < 1e-9f) continue;
        for (size_t k = 0; k < 3; ++k)
            EXPECT_GT(glm::dot(face, m.vertices[m.indices[t + k]].normal), 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, LatheShapes,
    testing::Values(
        // Side band (2 per slice) and two caps (1 per slice each).
        LatheCase { "Cylinder", { { 0.5f, 0.0f }, { 0.5f, 2.0f } }, 16, 16 * 4,
            PolygonArea(0.5f, 16) * 2.0f, true },
        // Point on the axis: the side is a fan (1 per slice), plus the bottom cap.
        LatheCase { "Cone", { { 1.0f, 0.0f }, { 0.0f, 3.0f } }, 24, 24 * 2,
            PolygonArea(1.0f, 24) / 3.0f * 3.0f, true },
        // Closed at both ends on the axis: no caps; bottom fan, 8 bands, top fan.
        LatheCase { "Hemisphere", Hemisphere(1.0f, 8), 32, 32 * (1 + 2 * 7 + 1),
            2.0f / 3.0f * PI * 0.985f, true },
        // A stepped tower: the right-angle turns keep sharp edges.
        LatheCase { "Steps", { { 1.0f, 0.0f }, { 1.0f, 1.0f }, { 0.5f, 1.0f }, { 0.5f, 2.0f } }, 12,
            12 * 8, PolygonArea(1.0f, 12) + PolygonArea(0.5f, 12), false }),
    [](const auto& info) { return info.param.name; });

TEST(Lathe, SharpTurnsSplitNormalsGentleOnesBlend) {
    const std::vector<ProfilePoint> steps { { 1.0f, 0.0f }, { 1.0f, 1.0f }, { 0.5f, 1.0f },
        { 0.5f, 2.0f } };
    const int segments = 8;
    // Normals at the first side vertex of the ring at (1, 1), whatever rings carry that point.
    auto normalsAtCorner = [&](const Mesh& m) {
        std::vector<glm::vec3> out;
        for (const auto& v : m.vertices)
            if (glm::distance(v.position, glm::vec3(1.0f, 1.0f, 0.0f)) < 1e-5f)
                out.push_back(v.normal);
        return out;
    };

    Mesh sharp = render::Lathe(steps, { segments, 40.0f, false, false });
    // 4 profile points, both inner ones split: 6 rings.
    EXPECT_EQ(sharp.vertices.size(), 6u * segments);
    auto corner = normalsAtCorner(sharp);
    ASSERT_EQ(corner.size(), 2u);
    EXPECT_NEAR(glm::distance(corner[0], glm::vec3(1, 0, 0)), 0.0f, 1e-5f); // the side below
    EXPECT_NEAR(glm::distance(corner[1], glm::vec3(0, 1, 0)), 0.0f, 1e-5f); // the ledge above

    Mesh smooth = render::Lathe(steps, { segments, 100.0f, false, false });
    EXPECT_EQ(smooth.vertices.size(), 4u * segments);
    auto blended = normalsAtCorner(smooth);
    ASSERT_EQ(blended.size(), 1u);
    EXPECT_NEAR(glm::distance(blended[0], glm::normalize(glm::vec3(1, 1, 0))), 0.0f, 1e-5f);
}

TEST(Lathe, TipAndRoundedTopNormals) {
    // A cone's tip keeps each slice's slanted side normal; a dome's top faces straight up.
    Mesh cone = render::Lathe(std::vector<ProfilePoint> { { 1.0f, 0.0f }, { 0.0f, 1.0f } }, { 8 });
    Mesh dome = render::Lathe(Hemisphere(1.0f, 16), { 8 });
    for (const auto& v : cone.vertices)
        if (v.position.y > 0.999f) {
            EXPECT_NEAR(v.normal.y, std::sqrt(0.5f), 1e-4f);
        }
    int top = 0;
    for (const auto& v : dome.vertices) {
        if (v.position.y < 0.999f) continue;
        ++top;
        EXPECT_NEAR(v.normal.y, 1.0f, 1e-5f);
    }
    EXPECT_EQ(top, 8);
}

TEST(Lathe, DegenerateInputGivesEmptyMeshes) {
    const std::vector<ProfilePoint> line { { 1.0f, 0.0f }, { 1.0f, 1.0f } };
    const std::vector<ProfilePoint> onePoint { { 1.0f, 0.0f } };
    const std::vector<ProfilePoint> repeated { { 1.0f, 0.0f }, { 1.0f, 0.0f } };
    EXPECT_TRUE(render::Lathe(onePoint).indices.empty());
    EXPECT_TRUE(render::Lathe(repeated).indices.empty());
    EXPECT_TRUE(render::Lathe(line, { 2 }).indices.empty());
    // Repeated points inside a profile are dropped rather than making zero-length segments.
    const std::vector<ProfilePoint> doubled { { 1.0f, 0.0f }, { 1.0f, 1.0f }, { 1.0f, 1.0f },
        { 1.0f, 2.0f } };
    Mesh m = render::Lathe(doubled, { 8 });
    EXPECT_TRUE(IsClosed(m));
    for (const auto& v : m.vertices) EXPECT_FALSE(std::isnan(v.normal.x));
}

TEST(Primitives, BoxPlaneAndDisc) {
    Mesh box = render::Box({ 2.0f, 3.0f, 4.0f });
    EXPECT_EQ(box.vertices.size(), 24u);
    EXPECT_EQ(box.indices.size(), 36u);
    EXPECT_TRUE(IsClosed(box));
    EXPECT_NEAR(EnclosedVolume(box), 24.0f, 1e-4f);
    render::Bounds b = render::MeshBounds(box);
    EXPECT_EQ(b.min, glm::vec3(-1.0f, -1.5f, -2.0f));
    EXPECT_EQ(b.max, glm::vec3(1.0f, 1.5f, 2.0f));
    for (size_t t = 0; t < box.indices.size(); t += 3) {
        glm::vec3 n = box.vertices[box.indices[t]].normal;
        EXPECT_GT(glm::dot(FaceNormal(box, t), n), 0.0f);
        EXPECT_GT(
            glm::dot(box.vertices[box.indices[t]].position, n), 0.0f); // faces away from the centre
    }

    // Flat shapes face up and are wound to show their top.
    for (const Mesh& flat : { render::Plane({ 2.0f, 1.0f }), render::Disc(1.0f, 16) }) {
        float area = 0.0f;
        for (size_t t = 0; t < flat.indices.size(); t += 3) {
            glm::vec3 face = FaceNormal(flat, t);
            EXPECT_GT(face.y, 0.0f);
            area += glm::length(face) * 0.5f;
        }
        for (const auto& v : flat.vertices) EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
        EXPECT_TRUE(std::abs(area - 2.0f) < 1e-4f || std::abs(area - PolygonArea(1.0f, 16)) < 1e-4f)
            << area;
    }
    EXPECT_TRUE(render::Disc(1.0f, 2).indices.empty());
}

TEST(Transformed, MovesTurnsAndMirrorsWithoutTurningInsideOut) {
    Mesh box = render::Box({ 1.0f, 2.0f, 3.0f });
    struct Case {
        const char* name;
        glm::mat4 transform;
        float volumeScale;
    };
    const Case cases[] = {
        { "moved", glm::translate(glm::mat4(1.0f), { 5.0f, -1.0f, 2.0f }), 1.0f },
        { "turned", glm::rotate(glm::mat4(1.0f), 0.7f, glm::normalize(glm::vec3(1, 2, 3))), 1.0f },
        { "squashed", glm::scale(glm::mat4(1.0f), { 2.0f, 0.5f, 1.0f }), 1.0f },
        { "mirrored", glm::scale(glm::mat4(1.0f), { -1.0f, 1.0f, 1.0f }), 1.0f },
        { "grown", glm::scale(glm::mat4(1.0f), glm::vec3(2.0f)), 8.0f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh m = render::Transformed(box, c.transform);
        EXPECT_NEAR(EnclosedVolume(m), 6.0f * c.volumeScale, 1e-3f);
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            const auto& v = m.vertices[m.indices[t]];
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-5f);
            EXPECT_GT(glm::dot(glm::normalize(FaceNormal(m, t)), v.normal), 0.999f);
        }
    }
}

TEST(Below, KeepsTheTrianglesReachingBelowAndOnlyTheirVertices) {
    // A box from y = -1 to 1: four sides spanning the whole height, a floor and a lid.
    const Mesh box = render::Box({ 1.0f, 2.0f, 1.0f });
    struct Case {
        float height;
        size_t triangles, vertices;
    };
    const Case cases[] = {
        { -2.0f, 0, 0 }, // below everything
        { -1.0f, 0, 0 }, // the floor lies at the height, not below it
        { 0.0f, 10, 20 }, // the sides and the floor; the lid lies wholly above
        { 1.0f, 10, 20 }, { 1.5f, 12, 24 }, // everything
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        const Mesh m = render::Below(box, c.height);
        EXPECT_EQ(m.indices.size(), c.triangles * 3);
        EXPECT_EQ(m.vertices.size(), c.vertices);
        std::vector<bool> used(m.vertices.size(), false);
        size_t kept = 0;
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            float lowest = 1e9f;
            for (int k = 0; k < 3; ++k) {
                ASSERT_LT(m.indices[t + k], m.vertices.size());
                used[m.indices[t + k]] = true;
                lowest = std::min(lowest, m.vertices[m.indices[t + k]].position.y);
            }
            EXPECT_LT(lowest, c.height);
            // The same triangle, corner for corner, as one of the box's in their order.
            for (; kept + 2 < box.indices.size(); kept += 3) {
                bool same = true;
                for (int k = 0; k < 3; ++k) {
                    const auto& a = box.vertices[box.indices[kept + k]];
                    const auto& b = m.vertices[m.indices[t + k]];
                    same = same && a.position == b.position && a.normal == b.normal;
                }
                if (same) break;
            }
            EXPECT_LT(kept, box.indices.size()) << "triangle " << t / 3 << " is not the box's";
            kept += 3;
        }
        EXPECT_EQ(std::count(used.begin(), used.end(), false), 0) << "a vertex no triangle uses";
    }
}

TEST(MeshBuilder, CombinesPartsWithOffsetIndices) {
    Mesh box = render::Box({ 1.0f, 1.0f, 1.0f });
    Mesh cone = render::Lathe(std::vector<ProfilePoint> { { 0.5f, 0.0f }, { 0.0f, 1.0f } }, { 6 });
    render::MeshBuilder builder;
    builder.Add(box).Add(cone, glm::translate(glm::mat4(1.0f), { 0.0f, 0.5f, 0.0f }));
    const Mesh& m = builder.mesh();
    ASSERT_EQ(m.vertices.size(), box.vertices.size() + cone.vertices.size());
    ASSERT_EQ(m.indices.size(), box.indices.size() + cone.indices.size());
    for (size_t i = 0; i < cone.indices.size(); ++i) {
        uint32_t combined = m.indices[box.indices.size() + i];
        EXPECT_EQ(combined, cone.indices[i] + box.vertices.size());
        EXPECT_EQ(m.vertices[combined].position,
            cone.vertices[cone.indices[i]].position + glm::vec3(0, 0.5f, 0));
    }
    EXPECT_NEAR(EnclosedVolume(m), EnclosedVolume(box) + EnclosedVolume(cone), 1e-4f);
    auto shared = std::move(builder).Share();
    EXPECT_EQ(shared->indices.size(), box.indices.size() + cone.indices.size());
    EXPECT_TRUE(render::MeshBounds(Mesh {}).empty());
}

} // namespace
