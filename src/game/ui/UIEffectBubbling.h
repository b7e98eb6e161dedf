#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

// Makes a button that wants attention pulse: its node grows to targetScale and back, over and
// over, each way taking `duration`.
class UIEffectBubbling final : public Component {
public:
    static constexpr float StopDuration = 0.3f;

    UIEffectBubbling() = default;
    UIEffectBubbling(const UIEffectBubbling&) = default;

    void StartEffect();
    // Kills the node's tweens and brings it back to scale 1, at once or in StopDuration.
    void StopEffect(bool immediate);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        a("rectTransform", rectTransform);
        a("targetScale", targetScale);
        a("duration", duration);
        a("autoStart", autoStart);
    }

private:
    // The node to pulse: the one given, else this object's own.
    ::Transform* Node() const;

    Ref<RectTransform> rectTransform;
    float targetScale = 1.2f;
    float duration = 1.5f;
    bool autoStart = false;
};
