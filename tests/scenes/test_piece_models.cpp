// The pieces' shapes, read from their mesh data: the heights of a tournament set, footprints
// inside a square, faces wound to be seen, and the features each kind is told apart by (the
// bishop's slit, the queen's coronet, the king's cross, the knight's head in the round).
#include "platform/render/MeshBuilder.h"
#include "scenes/PieceModels.h"
#include "scenes/SceneParts.h"
#include "tests/scenes/MeshRay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtx/quaternion.hpp>
#include <optional>

namespace {

using engine::Mesh;
using rules::PieceKind;

constexpr PieceKind TALLEST_FIRST[] = { PieceKind::King, PieceKind::Queen, PieceKind::Bishup,
    PieceKind::Knight, PieceKind::Rook, PieceKind::Pawn };

// Where a ray from `from` along a unit `direction` first meets the piece.
std::optional<glm::vec3> FirstPoint(PieceKind kind, glm::vec3 from, glm::vec3 direction) {
    if (auto d = tests::Hit(*scenes::PieceMesh(kind), from, direction))
        return from + direction * *d;
    return std::nullopt;
}

float Height(const Mesh& mesh) {
    return render::MeshBounds(mesh).max.y;
}

TEST(PieceModels, HeightsFollowATournamentSetEachClearlyApart) {
    for (size_t i = 0; i + 1 < std::size(TALLEST_FIRST); ++i) {
        const float taller = Height(*scenes::PieceMesh(TALLEST_FIRST[i]));
        const float shorter = Height(*scenes::PieceMesh(TALLEST_FIRST[i + 1]));
        EXPECT_GT(taller - shorter, 0.08f)
            << rules::ClassName(TALLEST_FIRST[i]) << " " << taller << " over "
            << rules::ClassName(TALLEST_FIRST[i + 1]) << " " << shorter;
    }
    // Full and coarse meshes are the same shape.
    for (PieceKind kind : TALLEST_FIRST)
        EXPECT_NEAR(Height(*scenes::PieceMesh(kind)), Height(*scenes::CoarsePieceMesh(kind)), 0.02f)
            << rules::ClassName(kind);
}

TEST(PieceModels, EveryPieceStandsOnTheBoardInsideItsSquare) {
    for (auto* build : { &scenes::PieceMesh, &scenes::CoarsePieceMesh }) {
        for (PieceKind kind : TALLEST_FIRST) {
            const Mesh& mesh = *(*build)(kind);
            const render::Bounds b = render::MeshBounds(mesh);
            ASSERT_FALSE(b.empty()) << rules::ClassName(kind);
            EXPECT_NEAR(b.min.y, 0.0f, 1e-4f) << rules::ClassName(kind);
            // Turned any way on its square, it keeps off the neighbours.
            float reach = 0.0f;
            for (const engine::Vertex& v : mesh.vertices)
                reach = std::max(reach, glm::length(glm::vec2(v.position.x, v.position.z)));
            EXPECT_LT(reach, 0.46f) << rules::ClassName(kind);
        }
    }
}

// The renderer culls faces wound clockwise as seen: a triangle wound against its normals is a hole
// in the piece from the side it should be seen from.
TEST(PieceModels, FacesAreWoundToBeSeenFromOutside) {
    for (auto* build : { &scenes::PieceMesh, &scenes::CoarsePieceMesh }) {
        for (PieceKind kind : TALLEST_FIRST) {
            const Mesh& mesh = *(*build)(kind);
            int wrong = 0, checked = 0;
            for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
                const engine::Vertex& a = mesh.vertices[mesh.indices[i]];
                const engine::Vertex& b = mesh.vertices[mesh.indices[i + 1]];
                const engine::Vertex& c = mesh.vertices[mesh.indices[i + 2]];
                const glm::vec3 cross
                    = glm::cross(b.position - a.position, c.position - a.position);
                if (glm::length(cross) < 1e-7f) continue; // a sliver left by a cut
                ++checked;
                // Counter-clockwise from outside in the left-handed world: the right-handed
                // cross product points inward.
                if (glm::dot(cross, a.normal + b.normal + c.normal) > 0.0f) ++wrong;
            }
            EXPECT_GT(checked, 100) << rules::ClassName(kind);
            EXPECT_EQ(wrong, 0) << rules::ClassName(kind) << ": " << wrong << " of " << checked;
            for (const engine::Vertex& v : mesh.vertices)
                ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-3f) << rules::ClassName(kind);
        }
    }
}

TEST(PieceModels, TheBishopsMitreHasADeepSlitFacingThePlayer) {
    // Straight into the slit the ray goes past the mitre's front to the slit's floor behind the
    // axis; just above or below it, it meets the mitre's face.
    const glm::vec3 back(0.0f, 0.0f, -1.0f);
    const auto inSlit = FirstPoint(PieceKind::Bishup, { 0.0f, 0.735f, 1.0f }, back);
    ASSERT_TRUE(inSlit);
    EXPECT_LT(inSlit->z, 0.0f) << "the slit reaches past the axis";
    for (float y : { 0.66f, 0.8f }) {
        const auto face = FirstPoint(PieceKind::Bishup, { 0.0f, y, 1.0f }, back);
        ASSERT_TRUE(face) << y;
        EXPECT_GT(face->z, 0.05f) << y;
    }
    // Both sides' bishops stand with the slit toward white's seat (+z).
    for (bool white : { true, false }) {
        const glm::vec3 slit
            = glm::rotate(scenes::PieceFacing(PieceKind::Bishup, white), glm::vec3(0, 0, 1));
        EXPECT_GT(slit.z, 0.99f) << (white ? "white" : "black");
    }
}

TEST(PieceModels, TheQueensCoronetRisesInPointsAboveItsRim) {
    // Looking down onto the rim: over a point the coronet is met high, between two points low.
    const glm::vec3 down(0.0f, -1.0f, 0.0f);
    float highest = 0.0f, lowest = 10.0f;
    for (int i = 0; i < 64; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / 64.0f;
        const glm::vec3 from(0.215f * std::cos(a), 2.0f, 0.215f * std::sin(a));
        if (auto p = FirstPoint(PieceKind::Queen, from, down)) {
            highest = std::max(highest, p->y);
            lowest = std::min(lowest, p->y);
        }
    }
    EXPECT_GT(highest - lowest, 0.06f) << "points from " << lowest << " to " << highest;
    // The king's head is no coronet: round its rim it stays level.
    highest = 0.0f, lowest = 10.0f;
    for (int i = 0; i < 64; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / 64.0f;
        if (auto p = FirstPoint(
                PieceKind::King, { 0.18f * std::cos(a), 2.0f, 0.18f * std::sin(a) }, down)) {
            highest = std::max(highest, p->y);
            lowest = std::min(lowest, p->y);
        }
    }
    EXPECT_LT(highest - lowest, 0.01f);
}

TEST(PieceModels, TheKingWearsACrossThatShowsFromBothSeats) {
    // From white's seat and from black's the cross's arms stand out to both sides of its post.
    for (float z : { 1.0f, -1.0f }) {
        for (float x : { -0.08f, 0.08f }) {
            const auto arm = FirstPoint(PieceKind::King, { x, 1.12f, z }, { 0.0f, 0.0f, -z });
            ASSERT_TRUE(arm) << x << "," << z;
            EXPECT_LT(std::abs(arm->z), 0.05f);
        }
        // Beside the post, above the arms, the ray passes.
        EXPECT_FALSE(FirstPoint(PieceKind::King, { 0.08f, 1.19f, z }, { 0.0f, 0.0f, -z }));
    }
}

// The knight's neck and head are round in section: a ray from the side meets them furthest out
// on the section's middle line and less far off it, on both sides; a flat cut-out (a slab of one
// thickness) would be met equally far out everywhere.
TEST(PieceModels, TheKnightIsModelledInTheRound) {
    struct Section {
        const char* part;
        glm::vec2 middle; // x, y of the section's middle line
        glm::vec2 across; // toward the section's edge in profile
    } sections[] = {
        { "neck", { -0.04f, 0.3f }, { 1.0f, 0.0f } },
        { "neck", { -0.02f, 0.42f }, { 1.0f, 0.0f } },
        { "neck", { 0.0f, 0.54f }, { 1.0f, 0.0f } },
        { "head", { 0.16f, 0.58f }, { 0.6f, 0.8f } },
        { "head", { 0.235f, 0.52f }, { 0.6f, 0.8f } },
    };
    const glm::vec3 in(0.0f, 0.0f, -1.0f);
    for (const Section& s : sections) {
        for (float side : { 1.0f, -1.0f }) {
            const auto at = [&](float offset) {
                const glm::vec2 p = s.middle + s.across * offset;
                return FirstPoint(PieceKind::Knight, { p.x, p.y, side }, in * side);
            };
            const auto middle = at(0.0f), before = at(-0.05f), after = at(0.05f);
            ASSERT_TRUE(middle && before && after) << s.part << " at " << s.middle.y;
            EXPECT_GT(std::abs(middle->z), 0.06f) << s.part << " at " << s.middle.y;
            for (const auto& off : { before, after })
                EXPECT_GT(std::abs(middle->z) - std::abs(off->z), 0.004f)
                    << s.part << " at " << s.middle.y << " is flat";
        }
    }
    // The head reaches forward of the neck, the mane behind it.
    const render::Bounds b = render::MeshBounds(*scenes::PieceMesh(PieceKind::Knight));
    EXPECT_GT(b.max.x, 0.3f);
    EXPECT_LT(b.min.x, -0.2f);
}

} // namespace
