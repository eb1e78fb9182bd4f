#pragma once
// GPU copies of the scene's meshes. Each engine::Mesh is uploaded the first time it is drawn and
// kept while some MeshRenderer still shares it; the cache holds only a weak reference, so a mesh
// that the scene dropped is freed on the next sweep (and a new mesh that happens to reuse its
// address is never mistaken for it).
#include "platform/engine/Mesh.h"
#include "platform/render/Gl.h"
#include "platform/render/MeshBuilder.h"

#include <memory>
#include <unordered_map>

namespace render {

struct GpuMesh {
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLsizei indexCount = 0;
    Bounds bounds; // in the mesh's own space
};

class MeshCache {
public:
    MeshCache() = default;
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;
    ~MeshCache();

    // The uploaded copy of `mesh` (uploading it now if needed); nullptr for an empty mesh.
    const GpuMesh* Get(const std::shared_ptr<const engine::Mesh>& mesh);
    // Frees the copies of meshes nobody holds any more; returns how many it freed.
    size_t Sweep();
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<const engine::Mesh> source;
        GpuMesh gpu;
    };
    static void Release(GpuMesh& gpu);

    std::unordered_map<const engine::Mesh*, Entry> entries_;
};

} // namespace render
