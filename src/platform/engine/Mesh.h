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

struct Material {
    glm::vec4 baseColor { 0.8f, 0.8f, 0.8f, 1.0f };
    float shininess = 32.0f; // specular exponent
    float specular = 0.25f; // specular strength 0..1
    bool unlit = false; // flat colour, no lighting (tiles, markers)
    bool castShadow = true;
    bool receiveShadow = true;
};

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<const Mesh> m, Material mat)
        : mesh(std::move(m))
        , material(mat) { }
    std::shared_ptr<const Mesh> mesh;
    Material material;
    int drawOrder = 0; // among coplanar overlays: higher draws later (on top)
    // Motion that is shown but not played: the mesh is drawn moved by displayOffset (world
    // units) and scaled by displayScale about the object's origin, while the object itself
    // stays where the game put it. A scale of 0 or less draws nothing.
    glm::vec3 displayOffset { 0.0f };
    float displayScale = 1.0f;
};

// The scene's sun: shines along the object's forward (+z) axis.
class DirectionalLight : public Component {
public:
    glm::vec3 color { 1.0f, 0.97f, 0.92f };
    float intensity = 1.0f;
    glm::vec3 ambient { 0.28f, 0.29f, 0.32f };
};

} // namespace engine
