/*
 * Scales a floor graphic up on enter and back to 1 on exit; killing the previous tween first keeps
 * two of them from fighting over the scale.
 */
#include "game/regions/ItemContainerInteractRegion.h"

#include "engine/tween/Tweens.h"

void ItemContainerInteractRegion::OnEnter() { ScaleFloor(expandedScale); }

void ItemContainerInteractRegion::OnExit() { ScaleFloor(1.0f); }

void ItemContainerInteractRegion::OnDestroy() { Tweens::Kill(this); }

void ItemContainerInteractRegion::ScaleFloor(float scale) {
    if (!playRegionExpandAnimation) return;
    Tweens::Kill(this);
    if (::Transform* floor = expandableRegionTransform.Get())
        Tweens::Scale(floor, scale, ExpandDuration).SetTarget(this);
}
