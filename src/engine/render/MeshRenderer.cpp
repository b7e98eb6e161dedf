/*
 * Lists the component while it is enabled, finds its mesh through a small cache and bounds it for
 * culling.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/MeshLibrary.h"

MeshRenderer::~MeshRenderer() { EnabledList<MeshRenderer>::Remove(run->enabledSlot); }

void MeshRenderer::OnEnable() { EnabledList<MeshRenderer>::Add(this, run->enabledSlot); }

void MeshRenderer::OnDisable() { EnabledList<MeshRenderer>::Remove(run->enabledSlot); }

const Mesh* MeshRenderer::ResolveMesh(MeshLibrary& library) {
    // The library id is checked along with the shape, so a pointer cached from another library is
    // never returned.
    if (run->cachedMesh && run->cachedLibrary == library.Id() && run->cachedShape == Shape)
        return run->cachedMesh;
    run->cachedMesh = library.Get(Shape);
    run->cachedLibrary = library.Id();
    run->cachedShape = Shape;
    return run->cachedMesh;
}

BoundingSphere MeshRenderer::WorldBounds() const {
    glm::vec3 center, half;
    MeshGenerator::ShapeBounds(Shape, center, half);
    const glm::mat4& m = GetTransform()->LocalToWorldMatrix();
    // The longest matrix column scales the radius: scale (1, 2, 3) with half extents (1, 1, 1)
    // gives about 1.73 * 3 = 5.2.
    float scale = std::max(
        {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
    return {glm::vec3(m * glm::vec4(center, 1.0f)), glm::length(half) * scale};
}
