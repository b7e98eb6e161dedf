#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

void CanvasGroup::SetAlpha(float value) {
    // A NaN from a broken tween would make the whole subtree vanish for good; keep the old value.
    if (std::isnan(value)) return;
    alpha = std::clamp(value, 0.0f, 1.0f);
}

namespace {
// Visits the enabled groups from `node` upwards, stopping after one that ignores its parents.
template <class Fn>
void ForEachGroup(const Transform* node, Fn&& fn) {
    for (const Transform* t = node; t; t = t->Parent()) {
        const CanvasGroup* group = t->GetGameObject()->GetComponent<CanvasGroup>();
        if (!group || !group->Enabled()) continue;
        if (!fn(*group)) return;
        if (group->IgnoreParentGroups) return;
    }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const Transform* node) {
    float product = 1.0f;
    ForEachGroup(node, [&](const CanvasGroup& g) {
        product *= g.Alpha();
        return true;
    });
    return product;
}

bool CanvasGroup::RaycastsAllowed(const Transform* node) {
    bool allowed = true;
    ForEachGroup(node, [&](const CanvasGroup& g) { return allowed = g.BlocksRaycasts; });
    return allowed;
}

bool CanvasGroup::InteractionAllowed(const Transform* node) {
    bool allowed = true;
    ForEachGroup(node, [&](const CanvasGroup& g) { return allowed = g.Interactable; });
    return allowed;
}
