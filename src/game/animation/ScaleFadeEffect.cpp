/*
 * Plays a brief scale-and-fade by overwriting the object's scale and its renderers' colours with
 * values computed from the ones Awake captured. OnEnable rewinds the clock and shows the starting
 * look, and Update advances it until the time is up and deactivates the object. OnDisable then
 * puts the captured look back.
 */
#include "game/animation/ScaleFadeEffect.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

void ScaleFadeEffect::Awake() {
    run->restScale = GetTransform()->LocalScale();
    std::vector<MeshRenderer*> renderers;
    GetComponentsInChildren(renderers, true);
    run->shapes.clear();
    run->shapes.reserve(renderers.size());
    for (MeshRenderer* renderer : renderers) run->shapes.push_back({renderer, renderer->Color});
}

void ScaleFadeEffect::OnEnable() {
    run->elapsed = 0.0f;
    Show(0.0f);
}

void ScaleFadeEffect::OnDisable() { RestoreLook(); }

void ScaleFadeEffect::Update() {
    run->elapsed += Time::DeltaTime();
    // Testing Duration first keeps the division below away from zero.
    if (Duration <= 0.0f || run->elapsed >= Duration) {
        GetGameObject()->SetActive(false);
        return;
    }
    Show(run->elapsed / Duration);
}

void ScaleFadeEffect::Show(float progress) {
    // Fast at first, settling at the end, like a puff of smoke.
    const float eased = 1.0f - (1.0f - progress) * (1.0f - progress);
    // With the default fields, progress 0.5 eases to 0.75, so the scale is 1.25 times rest while
    // alpha, which isn't eased, is 0.5.
    GetTransform()->SetLocalScale(run->restScale * (StartScale + (EndScale - StartScale) * eased));
    const float alpha = 1.0f + (EndAlpha - 1.0f) * progress;
    for (const Shape& shape : run->shapes)
        if (MeshRenderer* renderer = shape.renderer.Get())
            renderer->Color = shape.color.WithAlpha(shape.color.a * std::clamp(alpha, 0.0f, 1.0f));
}

void ScaleFadeEffect::RestoreLook() {
    GetTransform()->SetLocalScale(run->restScale);
    for (const Shape& shape : run->shapes)
        if (MeshRenderer* renderer = shape.renderer.Get()) renderer->Color = shape.color;
}
