#pragma once

#include <string_view>

#include "engine/core/Object.h"
#include "game/foundation/TbMonobehavior.h"

// A patch of floor the player acts through. Regions detect nobody themselves: the player's
// character finds them by the "InteractRegion" tag when its own trigger touches them and calls
// OnEnter and OnExit.
class InteractRegion : public TbMonobehavior {
public:
    static constexpr std::string_view RegionTag = "InteractRegion";

    virtual void OnEnter() {}
    virtual void OnExit() {}

    ::Transform* FXSpawnPoint() const { return fxSpawnPoint.Get(); }
    // A missing point keeps the current one, so owners may pass whatever their template has.
    void SetFXSpawnPoint(::Transform* point) {
        if (point) fxSpawnPoint = point;
    }

    template <class A>
    void Describe(A& a) {
        a("fxSpawnPoint", fxSpawnPoint);
    }

protected:
    InteractRegion() = default;
    InteractRegion(const InteractRegion&) = default;

    // Where effects appear: the spawn point, else the region itself.
    ::Transform* EffectPoint() {
        if (::Transform* point = fxSpawnPoint.Get()) return point;
        return Transform();
    }

    Ref<::Transform> fxSpawnPoint;
};
