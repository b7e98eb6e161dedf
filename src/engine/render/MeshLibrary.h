#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/Mesh.h"

// One built shape: its triangles until they are uploaded, its bounds, and its GL buffers once
// a renderer has drawn it.
class Mesh {
public:
    MeshShape Shape;
    MeshData Data;
    glm::vec3 BoundsCenter{0.0f};
    glm::vec3 BoundsHalfExtents{0.0f};
    int VertexCount = 0;
    uint32_t VertexArray = 0;
    uint32_t VertexBuffer = 0;
};

// Builds each distinct shape once and shares it between every renderer that shows it.
class MeshLibrary {
public:
    MeshLibrary();
    ~MeshLibrary();
    MeshLibrary(const MeshLibrary&) = delete;
    MeshLibrary& operator=(const MeshLibrary&) = delete;

    const Mesh* Get(const MeshShape& shape);
    size_t Count() const { return meshes.size(); }
    // Unique per library, so renderers never trust a pointer into a library that is gone.
    uint64_t Id() const { return id; }

    // GL objects are made and freed by the renderer, which owns the context.
    template <class Fn>
    void ForEach(Fn&& fn) {
        for (auto& [shape, mesh] : meshes) fn(*mesh);
    }

private:
    std::unordered_map<MeshShape, std::unique_ptr<Mesh>, MeshShapeHash> meshes;
    uint64_t id;
};
