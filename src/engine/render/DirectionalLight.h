#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"

// The scene's sun: light travels along its object's forward. Only the first enabled one counts;
// without any, a default light from above and behind the viewer's left is used.
class DirectionalLight final : public Component {
public:
    DirectionalLight() = default;
    ~DirectionalLight() override;

    ::Color Color = ::Color::FromRgb(0xFFF4E0);
    float Intensity = 0.75f;
    ::Color Ambient = ::Color::FromRgb(0x8C8C99);

    template <class A>
    void Describe(A& a) {
        a("color", Color);
        a("intensity", Intensity);
        a("ambient", Ambient);
    }

    // The enabled light of the current world, or null.
    static DirectionalLight* Active();

    void OnEnable() override;
    void OnDisable() override;

private:
    static std::vector<DirectionalLight*>& Enabled();
    void Unregister();
    PerInstance<bool> registered;
};

// What the shader needs to know about the light.
struct LightParams {
    glm::vec3 TowardsLight{0.0f, 1.0f, 0.0f};
    glm::vec3 Color{1.0f};
    glm::vec3 Ambient{0.5f};

    static LightParams Default();
    static LightParams From(const DirectionalLight* light);
};
