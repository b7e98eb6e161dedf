#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class MeshRenderer;

// A short puff: each time its object is switched on it grows from StartScale to EndScale while
// its shapes fade out, then switches its object off again, ready for the next time.
class ScaleFadeEffect final : public Component {
public:
    ScaleFadeEffect() = default;

    float Duration = 0.35f;
    // Multiples of the object's authored scale.
    float StartScale = 0.5f;
    float EndScale = 1.5f;
    // Opacity at the end, as a share of each shape's authored opacity.
    float EndAlpha = 0.0f;

    template <class A>
    void Describe(A& a) {
        a("duration", Duration);
        a("startScale", StartScale);
        a("endScale", EndScale);
        a("endAlpha", EndAlpha);
    }

    // Seconds since the effect last started.
    float Elapsed() const { return run->elapsed; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Show(float progress);
    void RestoreLook();

    struct Shape {
        Ref<MeshRenderer> renderer;
        Color color;
    };
    // Copies gather their own shapes when they wake.
    struct Runtime {
        std::vector<Shape> shapes;
        glm::vec3 restScale{1.0f};
        float elapsed = 0.0f;
    };
    PerInstance<Runtime> run;
};
