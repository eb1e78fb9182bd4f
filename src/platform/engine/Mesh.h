#pragma once
// What the renderer draws: triangle meshes with a material, held by a MeshRenderer component,
// and the scene's directional light. Meshes are plain CPU data, so scenes can be built and
// tested without a GPU; the renderer uploads each mesh once.
#include "platform/engine/Component.h"

#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace engine {

struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
};

struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices; // triangles, counter-clockwise seen from outside
};

// How a surface's wood grain runs over it: none (an even colour), the board's squares (each
// square a piece of its own), the frame's rails (along each rail), or turned pieces (up the
// piece's axis).
enum class Grain : uint8_t { None, Squares, Frame, Turned };

// How far below a lacquered surface the mirror images fade out, in world units: what stands
// higher than this above it never shows there, and a reflection mesh may leave it out.
constexpr float REFLECTION_DEPTH = 0.6f;

struct Material {
    glm::vec4 baseColor { 0.8f, 0.8f, 0.8f, 1.0f };
    float shininess = 32.0f; // specular exponent
    float specular = 0.25f; // specular strength 0..1
    bool unlit = false; // flat colour, no lighting (tiles, markers)
    bool castShadow = true;
    bool receiveShadow = true;
    Grain grain = Grain::None;
    float grainStrength = 0.0f; // how far the grain darkens and lightens the colour, 0..1
    // A lacquered surface shows the mirror images of the objects that have a reflection mesh,
    // this strongly (0..1) where they touch it.
    float lacquer = 0.0f;
    // Toward its outline, seen edge-on, the surface turns to this colour by up to `rim` (0..1):
    // a light piece keeps a darker edge against light squares, a dark one a lighter edge.
    glm::vec3 rimColor { 0.0f };
    float rim = 0.0f;
};

class MeshRenderer : public Component {
public:
    ENGINE_COMPONENT(MeshRenderer, Component)
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<const Mesh> m, Material mat)
        : mesh(std::move(m))
        , material(mat) { }
    std::shared_ptr<const Mesh> mesh;
    Material material;
    // The shape the object's mirror image in lacquered surfaces is drawn with (a coarser one
    // will do); none: the object is not mirrored.
    std::shared_ptr<const Mesh> reflectionMesh;
    int drawOrder = 0; // among coplanar overlays: higher draws later (on top)
    // Motion that is shown but not played: the mesh is drawn moved by displayOffset (world
    // units) and scaled by displayScale about the object's origin, while the object itself
    // stays where the game put it. A scale of 0 or less draws nothing.
    glm::vec3 displayOffset { 0.0f };
    float displayScale = 1.0f;

    // Where the mesh is drawn: the object's pose, scaled by displayScale about its origin and
    // moved by displayOffset.
    glm::mat4 DrawnModel() const;
};

// The scene's sun: shines along the object's forward (+z) axis.
class DirectionalLight : public Component {
public:
    ENGINE_COMPONENT(DirectionalLight, Component)
    glm::vec3 color { 1.0f, 0.97f, 0.92f };
    float intensity = 1.0f;
    glm::vec3 ambient { 0.28f, 0.29f, 0.32f };
};

} // namespace engine
