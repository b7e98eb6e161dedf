#include "game/animation/ScaleFadeEffect.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

// Copies get their own shapes when they wake.
ScaleFadeEffect::ScaleFadeEffect(const ScaleFadeEffect& other)
    : Component(other),
      Duration(other.Duration),
      StartScale(other.StartScale),
      EndScale(other.EndScale),
      EndAlpha(other.EndAlpha) {}

void ScaleFadeEffect::Awake() {
    restScale = GetTransform()->LocalScale();
    std::vector<MeshRenderer*> renderers;
    GetComponentsInChildren(renderers, true);
    shapes.clear();
    shapes.reserve(renderers.size());
    for (MeshRenderer* renderer : renderers) shapes.push_back({renderer, renderer->Color});
}

void ScaleFadeEffect::OnEnable() {
    elapsed = 0.0f;
    Show(0.0f);
}

void ScaleFadeEffect::OnDisable() { RestoreLook(); }

void ScaleFadeEffect::Update() {
    elapsed += Time::DeltaTime();
    if (Duration <= 0.0f || elapsed >= Duration) {
        GetGameObject()->SetActive(false);
        return;
    }
    Show(elapsed / Duration);
}

void ScaleFadeEffect::Show(float progress) {
    // Fast at first, settling at the end, like a puff of smoke.
    const float eased = 1.0f - (1.0f - progress) * (1.0f - progress);
    GetTransform()->SetLocalScale(restScale * (StartScale + (EndScale - StartScale) * eased));
    const float alpha = 1.0f + (EndAlpha - 1.0f) * progress;
    for (const Shape& shape : shapes)
        if (MeshRenderer* renderer = shape.renderer.Get())
            renderer->Color = shape.color.WithAlpha(shape.color.a * std::clamp(alpha, 0.0f, 1.0f));
}

void ScaleFadeEffect::RestoreLook() {
    GetTransform()->SetLocalScale(restScale);
    for (const Shape& shape : shapes)
        if (MeshRenderer* renderer = shape.renderer.Get()) renderer->Color = shape.color;
}
