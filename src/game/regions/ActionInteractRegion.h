#pragma once

#include "engine/assets/AssetRefs.h"
#include "game/regions/HoldInteractRegion.h"

// Stand still while the ring fills; the owner acts on HoldCompletedObservable (zone travel, the
// ATM, panels, temporary hires, the reward unlock of an animal, the tutorial). A second enter
// while occupied restarts the fill from where the ring is.
class ActionInteractRegion final : public HoldInteractRegion {
public:
    ActionInteractRegion() = default;
    ActionInteractRegion(const ActionInteractRegion&) = default;

    void PlayTriggerFX() { PlayTriggerFX(EffectPoint()); }
    // The effect copy (when there is a template), the success sound and a medium haptic pulse.
    void PlayTriggerFX(::Transform* point);

    template <class A>
    void Describe(A& a) {
        HoldInteractRegion::Describe(a);
        a("triggerFXPrefab", triggerFXPrefab);
    }

private:
    TemplateRef triggerFXPrefab;
};
