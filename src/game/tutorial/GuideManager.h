#pragma once

#include <deque>

#include "engine/core/Component.h"
#include "engine/routine/RoutineHandle.h"
#include "game/camera/VirtualFocusCamera.h"
#include "game/world/GameplayInterfaces.h"

// The guide of a gameplay scene: the arrow over the next thing to do, and the queue of camera
// focus requests the sites, the zone gate and the ATM use to show the player something. Requests
// are shown one after another; one with a finished action keeps the camera until its owner calls
// StopCurrentFocus.
class GuideManager final : public Component, public IFocusGuide {
public:
    static constexpr float FocusHoldTime = 1.5f;
    static constexpr float FocusEndTime = 0.5f;

    Ref<VirtualFocusCamera> virtualFocusCamera;
    // Placed over a target and shown; hidden on creation.
    Ref<GameObject> targetIndicatorObject;

    template <class A>
    void Describe(A& a) {
        a("virtualFocusCamera", virtualFocusCamera);
        a("targetIndicatorObject", targetIndicatorObject);
    }

    bool HasActiveFocusSession() const override { return run->hasActiveFocusSession; }
    void RegisterFocusTarget(FocusEntry entry) override;
    void StopCurrentFocus() override;
    void ShowTargetIndicator(::Transform* point) override;
    void HideTargetIndicator() override;
    size_t QueuedFocusCount() const { return run->focusTargetQueue.size(); }

    void Awake() override;
    void OnDestroy() override;

private:
    void HandleNextFocusTarget();
    Routine FocusRoutine(FocusEntry entry);

    struct Runtime {
        bool hasActiveFocusSession = false;
        std::deque<FocusEntry> focusTargetQueue;
        RoutineHandle focusRoutine;
    };
    PerInstance<Runtime> run;
};
