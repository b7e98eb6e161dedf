#pragma once

#include <functional>

#include "engine/core/Component.h"

// How a site shows that it has just been bought. PlayAnimation is true when an animation started
// and `doneAction` will be called at its end; false when there was nothing to animate (the site
// then unlocks without one and `doneAction` is never called).
class SiteUnlockAnimation : public Component {
public:
    virtual bool PlayAnimation(std::function<void()> doneAction) = 0;

    void OnDestroy() override;

protected:
    SiteUnlockAnimation() = default;
    SiteUnlockAnimation(const SiteUnlockAnimation&) = default;
};

// The locked look shrinks away while the working look grows in with a little overshoot.
class ExpandRootSiteUnlockAnimation final : public SiteUnlockAnimation {
public:
    static constexpr float ShrinkDuration = 0.3f;
    static constexpr float GrowDelay = 0.2f;
    static constexpr float GrowDuration = 0.5f;

    Ref<GameObject> unlockedViewRoot;
    Ref<GameObject> lockedViewRoot;

    template <class A>
    void Describe(A& a) {
        a("unlockedViewRoot", unlockedViewRoot);
        a("lockedViewRoot", lockedViewRoot);
    }

    bool PlayAnimation(std::function<void()> doneAction) override;
};

// The locked look goes at once and the working look rises from a hiding place below.
class RisingRootSiteUnlockAnimation final : public SiteUnlockAnimation {
public:
    static constexpr float RiseDuration = 0.4f;

    Ref<GameObject> unlockedViewRoot;
    Ref<GameObject> lockedViewRoot;
    Ref<::Transform> risingRoot;
    Ref<::Transform> hidePoint;

    template <class A>
    void Describe(A& a) {
        a("unlockedViewRoot", unlockedViewRoot);
        a("lockedViewRoot", lockedViewRoot);
        a("risingRoot", risingRoot);
        a("hidePoint", hidePoint);
    }

    bool PlayAnimation(std::function<void()> doneAction) override;
};
