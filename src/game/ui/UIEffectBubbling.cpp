/*
 * Runs an endless yoyo scale tween on one node; starting and stopping both kill the node's tweens,
 * so another effect tweening that same node would end too.
 */
#include "game/ui/UIEffectBubbling.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

::Transform* UIEffectBubbling::Node() const {
    if (const RectTransform* rect = rectTransform.Get()) return rect->GetTransform();
    return GetTransform();
}

void UIEffectBubbling::StartEffect() {
    // Goes back to scale 1 first, so a restart in mid-pulse still swings between 1 and
    // targetScale.
    StopEffect(true);
    Tweens::Scale(Node(), targetScale, duration).SetLoops(-1, LoopType::Yoyo);
}

void UIEffectBubbling::StopEffect(bool immediate) {
    ::Transform* node = Node();
    if (!node) return;
    Tweens::Kill(node);
    if (immediate)
        node->SetLocalScale(glm::vec3(1.0f));
    else
        Tweens::Scale(node, 1.0f, StopDuration);
}

void UIEffectBubbling::OnEnable() {
    if (autoStart) StartEffect();
}

void UIEffectBubbling::OnDisable() { StopEffect(false); }

void UIEffectBubbling::OnDestroy() { StopEffect(true); }
