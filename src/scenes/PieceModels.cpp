#include "scenes/PieceModels.h"

#include "platform/render/MeshBuilder.h"
#include "scenes/ModelShapes.h"

#include <array>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

using rules::PieceKind;

namespace scenes {

namespace {

using engine::Mesh;
using namespace shapes;

// How finely a piece is turned: the slices of its lathes, spheres and tubes.
struct Detail {
    int lathe;
    int sphere;
    int tube;
};
// Finer turning than this does not show at a window's or a phone's size, and a software
// renderer pays for every triangle.
constexpr Detail FULL { 36, 18, 16 };
constexpr Detail COARSE { 16, 10, 10 };
// The faint mirror images in the lacquer need less still.
constexpr Detail MIRROR { 10, 8, 8 };

glm::mat4 Turn(float radians) {
    return glm::rotate(glm::mat4(1.0f), radians, glm::vec3(0, 1, 0));
}

// Removes a slot from a convex solid: the slab `halfWidth` either side of the plane through
// `centre` with normal `normal`, from `floor` on toward `open` (a unit vector). What is left is
// three convex parts (above, below, and the slab's part behind the slot's floor).
void AddSlotted(render::MeshBuilder& builder, const Mesh& solid, glm::vec3 centre, glm::vec3 normal,
    float halfWidth, glm::vec3 floor, glm::vec3 open) {
    builder.Add(KeepSide(solid, centre + normal * halfWidth, normal));
    builder.Add(KeepSide(solid, centre - normal * halfWidth, -normal));
    const Mesh slab = KeepSide(
        KeepSide(solid, centre - normal * halfWidth, normal), centre + normal * halfWidth, -normal);
    builder.Add(KeepSide(slab, floor, -open));
}

// --- The turned pieces ---

std::shared_ptr<const Mesh> BuildPawn(const Detail& d) {
    Profile p = Foot(0.29f, 0.235f, 0.125f);
    Curve(p, { 0.14f, 0.155f }, { 0.115f, 0.3f }, 10);
    p.push_back({ 0.175f, 0.315f });
    Arc(p, 0.175f, 0.33f, 0.015f, -90.0f, 90.0f, 6);
    p.push_back({ 0.1f, 0.355f });
    p.push_back({ 0.085f, 0.375f });
    Arc(p, 0.0f, 0.465f, 0.118f, -45.0f, 90.0f, 16);
    return std::make_shared<const Mesh>(Lathe(p, d.lathe));
}

std::shared_ptr<const Mesh> BuildRook(const Detail& d) {
    Profile p = Foot(0.33f, 0.27f, 0.125f);
    Curve(p, { 0.19f, 0.17f }, { 0.195f, 0.41f }, 10);
    Curve(p, { 0.2f, 0.47f }, { 0.26f, 0.49f }, 6);
    p.push_back({ 0.275f, 0.505f });
    p.push_back({ 0.275f, 0.53f });
    p.push_back({ 0.255f, 0.545f });
    p.push_back({ 0.255f, 0.63f });
    // The rim and the hollow inside the battlements.
    p.push_back({ 0.18f, 0.63f });
    p.push_back({ 0.18f, 0.59f });
    p.push_back({ 0.0f, 0.59f });
    render::MeshBuilder builder;
    builder.Add(Lathe(p, d.lathe));
    // Five broad merlons, so the gaps between them show at a glance.
    const Mesh merlon = render::Box({ 0.08f, 0.095f, 0.15f });
    for (int i = 0; i < 5; ++i) {
        const float angle = glm::two_pi<float>() * static_cast<float>(i) / 5.0f + 0.3f;
        builder.Add(merlon, glm::translate(Turn(angle), glm::vec3(0.2175f, 0.6775f, 0.0f)));
    }
    return std::move(builder).Share();
}

std::shared_ptr<const Mesh> BuildBishop(const Detail& d) {
    Profile body = Foot(0.3f, 0.245f, 0.125f);
    Curve(body, { 0.13f, 0.18f }, { 0.1f, 0.45f }, 12);
    body.push_back({ 0.12f, 0.5f });
    body.push_back({ 0.19f, 0.52f });
    Arc(body, 0.19f, 0.535f, 0.015f, -90.0f, 90.0f, 6);
    body.push_back({ 0.115f, 0.56f });
    body.push_back({ 0.09f, 0.58f });
    body.push_back({ 0.0f, 0.58f });

    // The mitre: a tall pointed egg with a ball on top, and a deep slanted slit cut into it from
    // the front (+z) that shows across its face and as a notch in its outline from either side.
    Profile mitre { { 0.0f, 0.57f }, { 0.095f, 0.57f } };
    Curve(mitre, { 0.19f, 0.64f }, { 0.115f, 0.8f }, 12);
    Curve(mitre, { 0.06f, 0.86f }, { 0.015f, 0.875f }, 6);
    mitre.push_back({ 0.0f, 0.878f });
    const Mesh head = Lathe(mitre, d.lathe);

    render::MeshBuilder builder;
    builder.Add(Lathe(body, d.lathe));
    AddSlotted(builder, head, { 0.0f, 0.735f, 0.0f }, glm::normalize(glm::vec3(0.75f, 1.0f, 0.0f)),
        0.024f, { 0.0f, 0.0f, -0.06f }, { 0.0f, 0.0f, 1.0f });
    builder.Add(Sphere(d.sphere), Ellipsoid({ 0.0f, 0.89f, 0.0f }, glm::vec3(0.036f)));
    return std::move(builder).Share();
}

std::shared_ptr<const Mesh> BuildQueen(const Detail& d) {
    Profile p = Foot(0.325f, 0.265f, 0.125f);
    Curve(p, { 0.14f, 0.2f }, { 0.115f, 0.58f }, 14);
    p.push_back({ 0.14f, 0.62f });
    p.push_back({ 0.205f, 0.64f });
    Arc(p, 0.205f, 0.655f, 0.015f, -90.0f, 90.0f, 6);
    p.push_back({ 0.13f, 0.68f });
    p.push_back({ 0.12f, 0.7f });
    // The crown's cup flaring out to the coronet, and the dome inside it.
    Curve(p, { 0.13f, 0.82f }, { 0.21f, 0.9f }, 10);
    p.push_back({ 0.2f, 0.915f });
    p.push_back({ 0.15f, 0.915f });
    Arc(p, 0.0f, 0.84f, 0.15f, 30.0f, 90.0f, 8);
    render::MeshBuilder builder;
    builder.Add(Lathe(p, d.lathe));
    // The coronet: eight points leaning out from the rim, each with a ball on its tip.
    Profile point { { 0.0f, 0.0f }, { 0.042f, 0.0f }, { 0.0f, 0.09f } };
    const Mesh spike = Lathe(point, std::max(6, d.lathe / 4));
    const Mesh ball = Sphere(std::max(8, d.sphere / 2));
    for (int i = 0; i < 8; ++i) {
        const glm::mat4 around = Turn(glm::two_pi<float>() * static_cast<float>(i) / 8.0f);
        glm::mat4 m = glm::translate(around, glm::vec3(0.19f, 0.895f, 0.0f));
        m = glm::rotate(m, glm::radians(-18.0f), glm::vec3(0, 0, 1));
        builder.Add(spike, m);
        builder.Add(ball, m * Ellipsoid({ 0.0f, 0.095f, 0.0f }, glm::vec3(0.027f)));
    }
    builder.Add(Sphere(d.sphere), Ellipsoid({ 0.0f, 1.01f, 0.0f }, glm::vec3(0.05f)));
    return std::move(builder).Share();
}

std::shared_ptr<const Mesh> BuildKing(const Detail& d) {
    Profile p = Foot(0.335f, 0.275f, 0.125f);
    Curve(p, { 0.15f, 0.2f }, { 0.125f, 0.6f }, 14);
    p.push_back({ 0.15f, 0.645f });
    p.push_back({ 0.22f, 0.665f });
    Arc(p, 0.22f, 0.68f, 0.015f, -90.0f, 90.0f, 6);
    p.push_back({ 0.14f, 0.705f });
    p.push_back({ 0.13f, 0.725f });
    // A straight-sided crown with a flat-topped dome: the king's head stays apart from the
    // queen's flared coronet.
    Curve(p, { 0.15f, 0.8f }, { 0.185f, 0.86f }, 8);
    p.push_back({ 0.2f, 0.875f });
    p.push_back({ 0.2f, 0.9f });
    p.push_back({ 0.165f, 0.91f });
    Curve(p, { 0.13f, 0.975f }, { 0.05f, 0.985f }, 8);
    p.push_back({ 0.0f, 0.985f });
    render::MeshBuilder builder;
    builder.Add(Lathe(p, d.lathe));
    // The cross stands across the line of sight from either player's seat.
    builder.Add(render::Box({ 0.075f, 0.24f, 0.07f }),
        glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 1.095f, 0.0f)));
    builder.Add(render::Box({ 0.215f, 0.07f, 0.07f }),
        glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 1.12f, 0.0f)));
    return std::move(builder).Share();
}

// --- The knight ---

// A horse's head and neck modelled round, on a turned foot, looking toward local +x: an arched
// neck with a mane down its back, the head reaching forward and down to the muzzle, a rounded
// jowl, ears, eyes and nostrils. Its width is that of a real head, so it reads as a horse from the
// front, the back and above as well as in profile.
std::shared_ptr<const Mesh> BuildKnight(const Detail& d) {
    Profile foot = Foot(0.31f, 0.25f, 0.125f);
    Curve(foot, { 0.21f, 0.15f }, { 0.2f, 0.2f }, 4);
    foot.push_back({ 0.0f, 0.21f });

    render::MeshBuilder builder;
    builder.Add(Lathe(foot, d.lathe));
    const int steps = std::max(2, d.tube / 4);
    // The neck, from the chest up to the poll, leaning forward a little.
    builder.Add(Tube(
        {
            { { -0.045f, 0.17f, 0.0f }, 0.15f, 0.19f },
            { { -0.04f, 0.29f, 0.0f }, 0.13f, 0.17f },
            { { -0.025f, 0.41f, 0.0f }, 0.112f, 0.145f },
            { { -0.005f, 0.52f, 0.0f }, 0.098f, 0.125f },
            { { 0.01f, 0.62f, 0.0f }, 0.09f, 0.105f },
            { { 0.005f, 0.68f, 0.0f }, 0.088f, 0.09f },
        },
        steps, d.tube));
    // The chest swelling forward above the foot.
    builder.Add(Sphere(d.sphere), Ellipsoid({ 0.06f, 0.29f, 0.0f }, { 0.125f, 0.115f, 0.13f }));
    // The head, from the poll forward and down to the muzzle.
    builder.Add(Tube(
        {
            { { -0.02f, 0.69f, 0.0f }, 0.088f, 0.09f },
            { { 0.075f, 0.645f, 0.0f }, 0.084f, 0.092f },
            { { 0.16f, 0.58f, 0.0f }, 0.074f, 0.08f },
            { { 0.235f, 0.52f, 0.0f }, 0.067f, 0.07f },
            { { 0.285f, 0.48f, 0.0f }, 0.064f, 0.066f },
        },
        steps, d.tube));
    // The jowl, round under the eye where the head meets the neck, and the soft muzzle.
    builder.Add(
        Sphere(d.sphere), Ellipsoid({ 0.065f, 0.58f, 0.0f }, { 0.11f, 0.095f, 0.095f }, -20.0f));
    builder.Add(
        Sphere(d.sphere), Ellipsoid({ 0.27f, 0.48f, 0.0f }, { 0.07f, 0.062f, 0.07f }, -35.0f));
    // The mane down the back of the neck, in tufts.
    builder.Add(Tube(
        {
            { { -0.035f, 0.76f, 0.0f }, 0.032f, 0.03f },
            { { -0.095f, 0.7f, 0.0f }, 0.042f, 0.05f },
            { { -0.145f, 0.6f, 0.0f }, 0.047f, 0.055f },
            { { -0.175f, 0.48f, 0.0f }, 0.047f, 0.055f },
            { { -0.19f, 0.36f, 0.0f }, 0.047f, 0.05f },
            { { -0.195f, 0.26f, 0.0f }, 0.042f, 0.04f },
        },
        steps, std::max(8, d.tube / 2)));
    const Mesh tuft = Sphere(std::max(8, d.sphere / 2));
    for (int i = 0; i < 5; ++i) {
        const float t = static_cast<float>(i) / 4.0f;
        const glm::vec3 at(-0.15f - 0.085f * t, 0.69f - 0.38f * t, 0.0f);
        builder.Add(tuft, Ellipsoid(at, { 0.05f, 0.03f, 0.04f }, 20.0f + 25.0f * t));
    }
    // Ears, leaning back a little.
    Profile ear { { 0.0f, 0.0f }, { 0.038f, 0.0f }, { 0.034f, 0.045f }, { 0.0f, 0.11f } };
    const Mesh earMesh = Lathe(ear, std::max(6, d.lathe / 4));
    const Mesh bead = Sphere(std::max(8, d.sphere / 2));
    for (float side : { -1.0f, 1.0f }) {
        glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(-0.015f, 0.71f, side * 0.045f));
        m = glm::rotate(m, glm::radians(12.0f), glm::vec3(0, 0, 1));
        m = glm::rotate(m, glm::radians(side * -10.0f), glm::vec3(1, 0, 0));
        builder.Add(earMesh, m);
        // Eyes and nostrils.
        builder.Add(bead, Ellipsoid({ 0.1f, 0.66f, side * 0.075f }, { 0.028f, 0.024f, 0.016f }));
        builder.Add(bead, Ellipsoid({ 0.3f, 0.5f, side * 0.045f }, { 0.02f, 0.018f, 0.014f }));
    }
    return std::move(builder).Share();
}

using Meshes = std::array<std::shared_ptr<const Mesh>, 6>;

Meshes BuildAll(const Detail& d) {
    return { BuildKing(d), BuildQueen(d), BuildRook(d), BuildBishop(d), BuildKnight(d),
        BuildPawn(d) };
}

} // namespace

std::shared_ptr<const engine::Mesh> PieceMesh(PieceKind kind) {
    static const Meshes meshes = BuildAll(FULL);
    return meshes[static_cast<size_t>(kind)];
}

std::shared_ptr<const engine::Mesh> CoarsePieceMesh(PieceKind kind) {
    static const Meshes meshes = BuildAll(COARSE);
    return meshes[static_cast<size_t>(kind)];
}

std::shared_ptr<const engine::Mesh> MirrorPieceMesh(PieceKind kind) {
    static const Meshes meshes = [] {
        Meshes cut = BuildAll(MIRROR);
        for (auto& mesh : cut)
            mesh = std::make_shared<const engine::Mesh>(
                render::Below(*mesh, engine::REFLECTION_DEPTH));
        return cut;
    }();
    return meshes[static_cast<size_t>(kind)];
}

engine::Material PieceMaterial(bool white) {
    // Polished boxwood with a faint grain up the piece, and ebony with a higher gloss; each
    // with a rim toward the other's shade, so its outline holds on a square of its own shade.
    engine::Material m;
    m.grain = engine::Grain::Turned;
    if (white) {
        m.baseColor = { 0.93f, 0.85f, 0.68f, 1.0f };
        m.specular = 0.4f;
        m.shininess = 48.0f;
        m.grainStrength = 0.08f;
        m.rimColor = { 0.42f, 0.3f, 0.18f };
        m.rim = 0.6f;
    } else {
        m.baseColor = { 0.14f, 0.11f, 0.1f, 1.0f };
        m.specular = 0.65f;
        m.shininess = 80.0f;
        m.grainStrength = 0.12f;
        m.rimColor = { 0.62f, 0.6f, 0.62f };
        m.rim = 0.4f;
    }
    return m;
}

} // namespace scenes
