/*
 * Keeps one shared list of enabled lights and turns the chosen one into the values the shader
 * reads. Enabling appends to the list, while disabling or destroying removes, and the registered
 * flag keeps a light from being listed twice. Active picks from the list, and From converts that
 * light, or null, to LightParams.
 */
#include "engine/render/DirectionalLight.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

DirectionalLight::~DirectionalLight() { Unregister(); }

std::vector<DirectionalLight*>& DirectionalLight::Enabled() {
    static std::vector<DirectionalLight*> lights;
    return lights;
}

void DirectionalLight::OnEnable() {
    if (!registered) Enabled().push_back(this);
    registered = true;
}

void DirectionalLight::OnDisable() { Unregister(); }

void DirectionalLight::Unregister() {
    if (!registered) return;
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    registered = false;
}

// List order is enabling order, so a light switched off and on again goes behind the others.
DirectionalLight* DirectionalLight::Active() {
    for (DirectionalLight* light : Enabled())
        if (light->GetGameObject()->GetWorld() == World::Current() && light->IsActiveAndEnabled())
            return light;
    return nullptr;
}

LightParams LightParams::Default() {
    LightParams p;
    p.TowardsLight = glm::normalize(glm::vec3(-0.35f, 1.0f, -0.5f));
    p.Color = glm::vec3(1.0f, 0.96f, 0.88f) * 0.75f;
    p.Ambient = glm::vec3(0.55f, 0.55f, 0.6f);
    return p;
}

LightParams LightParams::From(const DirectionalLight* light) {
    if (!light) return Default();
    LightParams p;
    // Forward is the way the light travels: straight down (0, -1, 0) becomes (0, 1, 0).
    p.TowardsLight = -glm::normalize(light->GetTransform()->Forward());
    p.Color = glm::vec3(light->Color.r, light->Color.g, light->Color.b) *
              std::max(0.0f, light->Intensity);
    p.Ambient = glm::vec3(light->Ambient.r, light->Ambient.g, light->Ambient.b);
    return p;
}
