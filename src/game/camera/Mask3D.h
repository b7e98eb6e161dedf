#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class MeshRenderer;

// Draws its renderers after the other see-through things, so masking shapes (the water surface
// over the fishing spot, cut-outs) land on top of what they mask.
class Mask3D final : public Component {
public:
    static constexpr int MaskRenderQueue = 3002;

    Mask3D() = default;
    Mask3D(const Mask3D& other);
    ~Mask3D() override;

    std::vector<Ref<MeshRenderer>> renderers;

    template <class A>
    void Describe(A& a) {
        a("renderers", renderers);
    }

    void Start() override;
};
