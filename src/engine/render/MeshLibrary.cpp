/*
 * Caches generated meshes by shape; a miss builds triangles and bounds on the CPU, and holding
 * each mesh by unique_ptr keeps its address fixed when the map rehashes.
 */
#include "engine/render/MeshLibrary.h"

namespace {
uint64_t nextLibraryId = 1;
}

MeshLibrary::MeshLibrary() : id(nextLibraryId++) {}
MeshLibrary::~MeshLibrary() = default;

const Mesh* MeshLibrary::Get(const MeshShape& shape) {
    auto it = meshes.find(shape);
    if (it != meshes.end()) return it->second.get();
    auto mesh = std::make_unique<Mesh>();
    mesh->Shape = shape;
    mesh->Data = MeshGenerator::Build(shape);
    // Stored separately because Renderer::Upload empties the vertices while later draws still need
    // the count.
    mesh->VertexCount = int(mesh->Data.Vertices.size());
    MeshGenerator::ShapeBounds(shape, mesh->BoundsCenter, mesh->BoundsHalfExtents);
    const Mesh* result = mesh.get();
    meshes.emplace(shape, std::move(mesh));
    return result;
}
