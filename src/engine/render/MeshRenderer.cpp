#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/MeshLibrary.h"

MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Component(other),
      Shape(other.Shape),
      Color(other.Color),
      CastsShadow(other.CastsShadow),
      RenderQueue(other.RenderQueue) {}

MeshRenderer::~MeshRenderer() { EnabledList<MeshRenderer>::Remove(enabledSlot); }

void MeshRenderer::OnEnable() { EnabledList<MeshRenderer>::Add(this, enabledSlot); }

void MeshRenderer::OnDisable() { EnabledList<MeshRenderer>::Remove(enabledSlot); }

const Mesh* MeshRenderer::ResolveMesh(MeshLibrary& library) {
    if (cachedMesh && cachedLibrary == library.Id() && cachedShape == Shape) return cachedMesh;
    cachedMesh = library.Get(Shape);
    cachedLibrary = library.Id();
    cachedShape = Shape;
    return cachedMesh;
}

BoundingSphere MeshRenderer::WorldBounds() const {
    glm::vec3 center, half;
    MeshGenerator::ShapeBounds(Shape, center, half);
    const glm::mat4& m = GetTransform()->LocalToWorldMatrix();
    float scale = std::max(
        {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
    return {glm::vec3(m * glm::vec4(center, 1.0f)), glm::length(half) * scale};
}
