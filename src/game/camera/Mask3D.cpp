/*
 * Gives each listed renderer the mask queue number once, at start; renderers listed later keep
 * their own.
 */
#include "game/camera/Mask3D.h"

#include "engine/render/MeshRenderer.h"

Mask3D::Mask3D(const Mask3D& other) : Component(other), renderers(other.renderers) {}

Mask3D::~Mask3D() = default;

void Mask3D::Start() {
    for (const Ref<MeshRenderer>& r : renderers)
        if (MeshRenderer* renderer = r.Get()) renderer->RenderQueue = MaskRenderQueue;
}
