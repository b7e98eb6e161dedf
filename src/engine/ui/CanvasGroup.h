#pragma once

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

// Fades and gates a whole subtree: the alpha multiplies into every graphic below, and switching
// Interactable or BlocksRaycasts off makes the subtree unclickable or transparent to the pointer.
// Groups multiply down the hierarchy unless one ignores its parents' groups.
class CanvasGroup final : public Component, public IAlphaTarget {
public:
    bool Interactable = true;
    bool BlocksRaycasts = true;
    bool IgnoreParentGroups = false;

    float Alpha() const override { return alpha; }
    void SetAlpha(float value) override;

    // The product of the alphas of the groups on and above `node`.
    static float EffectiveAlpha(const Transform* node);
    // False when a group on or above `node` stops raycasts (or interaction).
    static bool RaycastsAllowed(const Transform* node);
    static bool InteractionAllowed(const Transform* node);

    template <class A>
    void Describe(A& a) {
        a("alpha", alpha);
        a("interactable", Interactable);
        a("blocksRaycasts", BlocksRaycasts);
        a("ignoreParentGroups", IgnoreParentGroups);
    }

private:
    float alpha = 1.0f;
};
