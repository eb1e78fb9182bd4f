/*
 * Uploads meshes to the GPU on first use and hands back the same buffers while the mesh lives.
 * Entries are keyed by the mesh's address and watch it without owning it, so a dead mesh keeps its
 * GPU buffers until Sweep runs, its address is reused in Get, or the cache is destroyed. Each of
 * these paths deletes GL objects and needs the context current.
 */
#include "platform/render/MeshCache.h"

#include <cstddef>

namespace render {

MeshCache::~MeshCache() {
    for (auto& [key, entry] : entries_) Release(entry.gpu);
}

void MeshCache::Release(GpuMesh& gpu) {
    glDeleteVertexArrays(1, &gpu.vertexArray);
    glDeleteBuffers(1, &gpu.vertexBuffer);
    glDeleteBuffers(1, &gpu.indexBuffer);
    // Clearing the handles makes a second Release harmless, since GL ignores deletes of name 0.
    gpu = GpuMesh {};
}

const GpuMesh* MeshCache::Get(const std::shared_ptr<const engine::Mesh>& mesh) {
    if (!mesh || mesh->indices.empty() || mesh->vertices.empty()) return nullptr;
    auto it = entries_.find(mesh.get());
    if (it != entries_.end()) {
        // An address alone does not prove identity: lock() gives null once the old mesh is gone,
        // which cannot equal the non-null one asked for.
        if (it->second.source.lock() == mesh) return &it->second.gpu;
        Release(it->second.gpu); // an old mesh that lived at the same address
        entries_.erase(it);
    }

    GpuMesh gpu;
    gpu.indexCount = static_cast<GLsizei>(mesh->indices.size());
    gpu.bounds = MeshBounds(*mesh);
    glGenVertexArrays(1, &gpu.vertexArray);
    glGenBuffers(1, &gpu.vertexBuffer);
    glGenBuffers(1, &gpu.indexBuffer);
    glBindVertexArray(gpu.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER,
        static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(engine::Vertex)),
        mesh->vertices.data(), GL_STATIC_DRAW);
    // The vertex array records the index buffer binding, so it must be bound by now and stay bound
    // until the attributes are set.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
        static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)), mesh->indices.data(),
        GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(engine::Vertex),
        reinterpret_cast<const void*>(offsetof(engine::Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(engine::Vertex),
        reinterpret_cast<const void*>(offsetof(engine::Vertex, normal)));
    // Unbinding keeps later index buffer binds from altering this mesh's vertex array.
    glBindVertexArray(0);

    auto inserted = entries_.emplace(mesh.get(), Entry { mesh, gpu }).first;
    return &inserted->second.gpu;
}

size_t MeshCache::Sweep() {
    size_t freed = 0;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.source.expired()) {
            Release(it->second.gpu);
            // erase returns the next entry, so the loop advances itself only when nothing was
            // removed.
            it = entries_.erase(it);
            ++freed;
        } else {
            ++it;
        }
    }
    return freed;
}

} // namespace render
