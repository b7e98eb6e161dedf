#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/EnabledList.h"
#include "engine/render/Frustum.h"
#include "engine/render/Mesh.h"

class Mesh;
class MeshLibrary;

// Gives its object a look: one procedural shape in one flat colour, lit by the scene's light.
// Objects flagged CastsShadow get a soft blob shadow on the ground beneath them.
class MeshRenderer final : public Component {
public:
    MeshRenderer() = default;
    ~MeshRenderer() override;

    MeshShape Shape;
    ::Color Color = ::Color::White();
    bool CastsShadow = false;
    // Draw order: below 3000 opaque, from 3000 blended in order of queue, then back to front.
    // A colour with alpha below 1 is blended whatever the queue.
    int RenderQueue = 2000;

    template <class A>
    void Describe(A& a) {
        a("mesh", Shape.Kind);
        a("size", Shape.Size);
        a("cornerRadius", Shape.CornerRadius);
        a("radius", Shape.Radius);
        a("thickness", Shape.Thickness);
        a("fill", Shape.Fill);
        a("angle", Shape.Angle);
        a("segments", Shape.Segments);
        a("color", Color);
        a("castsShadow", CastsShadow);
        a("renderQueue", RenderQueue);
    }

    bool IsTransparent() const { return RenderQueue >= 3000 || Color.a < 1.0f; }
    // The shape's bounds in world space (scale and rotation included), for culling.
    BoundingSphere WorldBounds() const;

    // Renderers enabled on active objects, in no particular order (every world's).
    static const std::vector<MeshRenderer*>& EnabledRenderers() {
        return EnabledList<MeshRenderer>::Items();
    }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class DrawListBuilder;
    const Mesh* ResolveMesh(MeshLibrary& library);

    struct Runtime {
        EnabledList<MeshRenderer>::Slot enabledSlot;
        // The shape last looked up, so a frame costs one comparison unless fields changed.
        const Mesh* cachedMesh = nullptr;
        uint64_t cachedLibrary = 0;
        MeshShape cachedShape;
    };
    PerInstance<Runtime> run;
};
