/*
 * Adds a floor animation and an enter state to the shared hold logic. The base call comes first in
 * OnEnter and OnExit because it kills the tweens targeted at the region, which would include a
 * floor tween started earlier.
 */
#include "game/regions/TriggerInteractRegion.h"

#include "engine/tween/Tweens.h"

void TriggerInteractRegion::OnEnter() {
    if (IsInteracting()) return;
    HoldInteractRegion::OnEnter();
    ScaleFloor(expandedScale);
    enterStateSubject->OnNext(true);
}

void TriggerInteractRegion::OnExit() {
    HoldInteractRegion::OnExit();
    ScaleFloor(1.0f);
    enterStateSubject->OnNext(false);
}

void TriggerInteractRegion::OnDestroy() {
    HoldInteractRegion::OnDestroy();
    *enterStateSubject = Rx::Subject<bool>();
}

void TriggerInteractRegion::ScaleFloor(float scale) {
    if (!playRegionExpandAnimation) return;
    if (::Transform* floor = expandableRegionTransform.Get())
        Tweens::Scale(floor, scale, ExpandDuration).SetTarget(this);
}
