#pragma once

#include "game/regions/HoldInteractRegion.h"

// The hold ring plus an enter/leave stream and a floor graphic that grows while occupied; the
// fishing spot starts fishing on the completed hold and stops on the leave. Unlike the action
// region, a second enter while occupied is ignored, so the fill is never restarted.
class TriggerInteractRegion final : public HoldInteractRegion {
public:
    TriggerInteractRegion() = default;
    TriggerInteractRegion(const TriggerInteractRegion&) = default;

    void OnEnter() override;
    void OnExit() override;

    // True on enter, false on exit; no replay.
    Rx::Observable<bool> EnterStateObservable() const { return enterStateSubject->AsObservable(); }

    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        HoldInteractRegion::Describe(a);
        a("playRegionExpandAnimation", playRegionExpandAnimation);
        a("expandableRegionTransform", expandableRegionTransform);
        a("expandedScale", expandedScale);
    }

private:
    void ScaleFloor(float scale);

    bool playRegionExpandAnimation = false;
    Ref<::Transform> expandableRegionTransform;
    float expandedScale = 1.2f;
    PerInstance<Rx::Subject<bool>> enterStateSubject;
};
